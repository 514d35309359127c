// fake_proxy.h — a proxy on 127.0.0.1 for tests of what the program does when the user's proxy
// fails. One that refuses answers every request (a CONNECT among them) with one scripted status and
// closes; one that tunnels opens the tunnel each CONNECT asks for, to a port of 127.0.0.1 (where the
// fake service listens), and carries the bytes both ways, until it is told to refuse or to go down.
// Both record the request lines they saw; closedPort() gives a port nothing listens on.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class FakeProxy {
public:
    // A proxy that refuses. `answer`: the whole status line and headers it sends, e.g.
    // "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n".
    explicit FakeProxy(std::string answer);
    // A proxy that tunnels.
    FakeProxy();
    ~FakeProxy();
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    int port() const;
    std::string address() const;  // "http://127.0.0.1:<port>"
    std::vector<std::string> requestLines() const;
    // From now on it answers every request with `answer` (the tunnels open stay open).
    void refuse(std::string answer);
    // It goes down: it listens no more (a connection to its port is refused) and ends its tunnels.
    void goDown();

    // A port of 127.0.0.1 that was free a moment ago and that nothing listens on.
    static int closedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The user's proxy for https while it lives ("https_proxy", with no other proxy variable and no
// "no_proxy" exemption); what the environment held before comes back after, whatever the test set.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& httpsProxy);
    ~ProxyEnvironment();
    void use(const std::string& httpsProxy);
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> m_kept;  // name, value ("" unset)
};

}  // namespace testsupport
