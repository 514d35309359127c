// A proxy address as the user is shown it in the operation log and the status line: read by
// curl's URL parser, its user-info part (name and password) never shown, whatever it holds.
#include <gtest/gtest.h>

#include "service/http_transport.h"

namespace {

TEST(ProxyAddress, TheNameAndPasswordAreNeverShownWhateverTheyHold) {
    struct Case {
        const char* address;
        const char* shown;
    };
    const Case cases[] = {
        {"http://127.0.0.1:3128", "http://127.0.0.1:3128"},
        {"http://bob:secret@127.0.0.1:3128", "http://127.0.0.1:3128"},
        {"http://bob@proxy.example.com:8080", "http://proxy.example.com:8080"},
        {"http://bob:@proxy.example.com", "http://proxy.example.com"},
        {"https://bob:se%2Fcret@proxy.example.com:443/", "https://proxy.example.com:443"},
        {"http://bob:p%40ss%3Aw0rd@127.0.0.1:18888", "http://127.0.0.1:18888"},
        {"http://b%40b:pw@[::1]:3128", "http://[::1]:3128"},
        {"socks5h://bob:pw@127.0.0.1:1080", "socks5h://127.0.0.1:1080"},
        {"bob:pw@127.0.0.1:3128", "http://127.0.0.1:3128"},  // no scheme: http, as curl takes it
        {"127.0.0.1:3128", "http://127.0.0.1:3128"},
        // An address the parser cannot read (a "/" or "@" the user did not encode) is named by
        // where it is set, never by what it holds.
        {"http://bob:se/cret@127.0.0.1:18888", "In https_proxy (Not A Readable Address)"},
        {"http://bob:p@ss:w/rd@127.0.0.1:18888", "In https_proxy (Not A Readable Address)"},
        {"http://bob:pw@", "In https_proxy (Not A Readable Address)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(modWinInet::transport::proxyShown(c.address, "https_proxy"), c.shown);
    }
    EXPECT_EQ(modWinInet::transport::proxyShown("", "https_proxy"), "");
}

}  // namespace
