// update_server_address.h — the update server's address as the user sets it, and what a version
// answer means: the checks that ask nothing of the network, shared by the options dialog (which
// refuses an address it may not keep) and the update commands above it (mainwindow/update_server.h).
//
// The server is the address in [Options] UpdateServerURL, which the user sets in the options
// dialog beside "Update Check"; empty (the default) means there is none and nothing is ever sent.
// An update is a program this PC will run, so only an https:// address is used.
#pragma once

#include <string>

namespace UpdateServer {

inline constexpr const char* kServerKey = "UpdateServerURL";

// The server's address, "" when none is set or it is not an https:// address.
std::string Address();
// What stands against using the server, told to the user in one message: "" when an https
// address is set; else kNoServerText (none set) or kNotHttpsText (another address).
std::string Address_Problem();
inline constexpr const char* kNoServerText =
    "No update server is set.\r\n\r\nIts address, which must begin with https://, is set under Help > Setup, "
    "on the Options page, beside \"Update Check\".";
inline constexpr const char* kNotHttpsText =
    "The update server is not used: its address must begin with https://.\r\n\r\nUpdates come only "
    "over a checked connection. Change the address under Help > Setup, on the Options page, beside "
    "\"Update Check\".";
// What stands against an address the user gives for the server, told in one message: "" when it
// may be kept (empty, which means none, or an https:// address that names a server); else why not.
std::string Refusal(const std::string& address);
inline constexpr const char* kMustBeHttpsText =
    "Error: Update Server Address Must Begin With https://\r\n\r\nUpdates come only over a checked "
    "connection. The update server stays as it was.";
inline constexpr const char* kNotAnAddressText =
    "Error: Update Server Address Is Not a Web Address\r\n\r\nThe update server stays as it was.";

// What a version answer means for this program: no answer; not a version (more than 4
// characters, or not a plain number such as "3.5"); not above this program's version; newer.
enum class Version { NoReply, Invalid, NotNewer, Newer };
Version Judge_Version(const std::string& reply);

}  // namespace UpdateServer
