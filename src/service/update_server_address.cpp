#include "service/update_server_address.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <regex>

#include "foundation/config_store.h"
#include "foundation/vb.h"
#include "platform/file_version.h"

namespace UpdateServer {
namespace {

// The match is case-blind and counts only at position 0.
bool isHttps(const std::string& url) { return vb::LCase(url).rfind("https://", 0) == 0; }

}  // namespace

std::string Address() {
    const std::string address = vb::Trim(modTLC::Get_Config_Value("Options", kServerKey));
    return isHttps(address) ? address : std::string();
}

std::string Address_Problem() {
    if (!Address().empty()) return {};
    return vb::Trim(modTLC::Get_Config_Value("Options", kServerKey)).empty() ? kNoServerText : kNotHttpsText;
}

std::string Refusal(const std::string& address) {
    const std::string a = vb::Trim(address);
    if (a.empty()) return {};
    if (!isHttps(a)) return kMustBeHttpsText;
    const QUrl url(QString::fromStdString(a), QUrl::StrictMode);
    // A blank or control byte anywhere after trimming refuses the address.
    const bool blank = std::any_of(a.begin(), a.end(), [](unsigned char c) { return c <= ' '; });
    return url.isValid() && !url.host().isEmpty() && !blank ? std::string() : kNotAnAddressText;
}

Version Judge_Version(const std::string& reply) {
    if (reply.empty()) return Version::NoReply;
    static const std::regex kPlainNumber(R"([0-9]+(\.[0-9]+)?)");
    // "10.2" passes, while "1.2.3" and "12.34" fail.
    if (reply.size() > 4 || !std::regex_match(reply, kPlainNumber)) return Version::Invalid;
    return vb::Val(reply) > vb::Val(platform::programVersion()) ? Version::Newer : Version::NotNewer;
}

}  // namespace UpdateServer
