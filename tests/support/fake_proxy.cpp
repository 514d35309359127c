#include "fake_proxy.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "fake_service.h"

namespace testsupport {

struct FakeProxy::Impl {
    std::string answer;  // "" while it tunnels (mutex)
    int listenFd = -1;
    int port = 0;
    std::thread thread;
    // Read by the accept thread and by every tunnel thread, which is why it is atomic.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::thread> tunnels;  // the accept thread's only

    void run() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            // The 50 ms poll timeout bounds how long a stop() waits before the loop sees the flag.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // A tunnel lives as long as its connection: each has a thread of its own.
            tunnels.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
        // Tunnel threads return within one 50 ms poll once stopping is set, so this join ends soon
        // after stop().
        for (std::thread& t : tunnels) t.join();
        tunnels.clear();
    }
    void serve(int fd) {
        std::string request;
        char chunk[2048];
        // Reads until the blank line ends the head. It gives up silently after 2 s of quiet or at
        // 64 KiB.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            request.append(chunk, static_cast<size_t>(n));
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        std::string refusal;
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
            // The answer is copied under the lock, so a refuse() that races with this request
            // either applies to all of it or to none of it.
            refusal = answer;
        }
        if (refusal.empty() && line.rfind("CONNECT 127.0.0.1:", 0) == 0) {
            tunnel(fd, std::atoi(line.c_str() + 18));
            return;
        }
        // A tunnelling proxy asked for anything but a loopback CONNECT answers 502.
        if (refusal.empty()) refusal = "HTTP/1.1 502 Bad Gateway\r\n";
        const std::string reply = refusal + "Content-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
    }
    // Opens the tunnel to the port of 127.0.0.1 and carries the bytes both ways until either side
    // closes or the proxy goes down.
    void tunnel(int client, int targetPort) {
        const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(targetPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (target < 0 || ::connect(target, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            if (target >= 0) ::close(target);
            const std::string reply = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            return;
        }
        const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
        (void)::send(client, ok.data(), ok.size(), MSG_NOSIGNAL);
        char chunk[16384];
        while (!stopping) {
            pollfd p[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0) continue;
            bool closed = false;
            for (int k = 0; k < 2 && !closed; ++k) {
                if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(p[k].fd, chunk, sizeof chunk, 0);
                // A close, an error, or a short send on either side ends both directions.
                closed = n <= 0 || ::send(p[1 - k].fd, chunk, static_cast<size_t>(n), MSG_NOSIGNAL) != n;
            }
            if (closed) break;
        }
        ::close(target);
    }
    void stop() {
        stopping = true;
        if (thread.joinable()) thread.join();
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
    }
};

FakeProxy::FakeProxy(std::string answer) : d(std::make_unique<Impl>()) {
    d->answer = std::move(answer);
    d->listenFd = FakeService::listenOnLoopback(d->port, 8);
    if (d->listenFd < 0) throw std::runtime_error("fake proxy: cannot listen on 127.0.0.1");
    d->thread = std::thread([this] { d->run(); });
}

FakeProxy::FakeProxy() : FakeProxy(std::string()) {}

// stop() can run twice (goDown, then this): the second call finds the thread unjoinable and
// listenFd at -1.
FakeProxy::~FakeProxy() { d->stop(); }

void FakeProxy::refuse(std::string answer) {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->answer = std::move(answer);
}

void FakeProxy::goDown() { d->stop(); }

int FakeProxy::port() const { return d->port; }
std::string FakeProxy::address() const { return "http://127.0.0.1:" + std::to_string(d->port); }

std::vector<std::string> FakeProxy::requestLines() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->lines;
}

namespace {
const char* const kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy",
                                       "ALL_PROXY",   "no_proxy",    "NO_PROXY"};
}

ProxyEnvironment::ProxyEnvironment(const std::string& httpsProxy) {
    for (const char* name : kProxyVariables) {
        const char* v = std::getenv(name);
        // An unset variable is kept as "", which the destructor turns back into unset.
        m_kept.emplace_back(name, v ? v : "");
        ::unsetenv(name);
    }
    use(httpsProxy);
}

ProxyEnvironment::~ProxyEnvironment() {
    for (const auto& [name, value] : m_kept) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// Only https_proxy is set; the other variables stay cleared from the constructor.
void ProxyEnvironment::use(const std::string& httpsProxy) { ::setenv("https_proxy", httpsProxy.c_str(), 1); }

int FakeProxy::closedPort() {
    int port = 0;
    // Port 0 asks the kernel for a free port. If listening fails, port stays 0 and that is what is
    // returned.
    const int fd = FakeService::listenOnLoopback(port, 1);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace testsupport
