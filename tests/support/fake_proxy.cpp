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
    std::string answer;
    int listenFd = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> lines;

    void run() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            serve(fd);
            ::close(fd);
        }
    }
    void serve(int fd) {
        std::string request;
        char chunk[2048];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            request.append(chunk, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(request.substr(0, request.find("\r\n")));
        }
        const std::string reply = answer + "Content-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
    }
};

FakeProxy::FakeProxy(std::string answer) : d(std::make_unique<Impl>()) {
    d->answer = std::move(answer);
    d->listenFd = FakeService::listenOnLoopback(d->port, 8);
    if (d->listenFd < 0) throw std::runtime_error("fake proxy: cannot listen on 127.0.0.1");
    d->thread = std::thread([this] { d->run(); });
}

FakeProxy::~FakeProxy() {
    d->stopping = true;
    if (d->thread.joinable()) d->thread.join();
    ::close(d->listenFd);
}

int FakeProxy::port() const { return d->port; }
std::string FakeProxy::address() const { return "http://127.0.0.1:" + std::to_string(d->port); }

std::vector<std::string> FakeProxy::requestLines() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->lines;
}

namespace {
const char* const kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"};
}

ProxyEnvironment::ProxyEnvironment(const std::string& httpsProxy) {
    for (const char* name : kProxyVariables) {
        const char* v = std::getenv(name);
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

void ProxyEnvironment::use(const std::string& httpsProxy) { ::setenv("https_proxy", httpsProxy.c_str(), 1); }

int FakeProxy::closedPort() {
    int port = 0;
    const int fd = FakeService::listenOnLoopback(port, 1);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace testsupport
