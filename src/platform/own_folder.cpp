#include "platform/own_folder.h"

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/test_resets.h"

namespace platform {
namespace {

// The system follows at most this many links on one path.
constexpr int kMaxLinks = 40;

std::map<std::string, uid_t>& ownersForTests() {
    static std::map<std::string, uid_t> owners;
    return owners;
}

uid_t ownerOf(const std::string& path, const struct stat& st) {
    const auto& owners = ownersForTests();
    const auto it = owners.find(path);
    return it == owners.end() ? st.st_uid : it->second;
}

std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string anotherUser(uid_t owner) { return "another user (user id " + std::to_string(owner) + ")"; }

// The system's users by their primary group, read once (the tests' when they give them).
using PrimaryGroups = std::multimap<gid_t, uid_t>;
std::mutex g_usersMutex;
std::optional<PrimaryGroups>& primaryGroupsForTests() {
    static std::optional<PrimaryGroups> groups;
    return groups;
}

PrimaryGroups systemPrimaryGroups() {
    PrimaryGroups groups;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* pw = nullptr;
    ::setpwent();
    for (;;) {
        const int err = ::getpwent_r(&entry, buffer.data(), buffer.size(), &pw);
        if (err == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err != 0 || !pw) break;
        groups.emplace(pw->pw_gid, pw->pw_uid);
    }
    ::endpwent();
    return groups;
}

// Whether a user other than `user` has `gid` for primary group: that user is in the group without
// being named among its members.
bool anotherUsersPrimaryGroup(gid_t gid, uid_t user) {
    std::lock_guard<std::mutex> lock(g_usersMutex);
    static std::optional<PrimaryGroups> system;
    const std::optional<PrimaryGroups>& tests = primaryGroupsForTests();
    if (!tests && !system) system = systemPrimaryGroups();
    const PrimaryGroups& groups = tests ? *tests : *system;
    const auto [from, to] = groups.equal_range(gid);
    return std::any_of(from, to, [user](const auto& g) { return g.second != user; });
}

// A group of the user's name, holding no one else (no other member, and no other user's primary
// group): the group many systems give each user.
// Asked from the disk thread too: the reentrant forms, each with a buffer of its own.
bool usersOwnGroup(gid_t gid, uid_t user) {
    std::vector<char> buffer(16384);
    struct passwd pwEntry {};
    struct passwd* pw = nullptr;
    if (::getpwuid_r(user, &pwEntry, buffer.data(), buffer.size(), &pw) != 0 || !pw || pw->pw_gid != gid ||
        !pw->pw_name)
        return false;
    const std::string name = pw->pw_name;
    std::vector<char> groupBuffer(65536);
    struct group grEntry {};
    struct group* gr = nullptr;
    if (::getgrgid_r(gid, &grEntry, groupBuffer.data(), groupBuffer.size(), &gr) != 0 || !gr || !gr->gr_name ||
        name != gr->gr_name)
        return false;
    for (char** member = gr->gr_mem; member && *member; ++member)
        if (name != *member) return false;
    return !anotherUsersPrimaryGroup(gid, user);
}

// Who besides the owner may write in a folder: every user, the members of some groups (the folder's
// own group among them) or users named in its access list. Under an access list the mode's group
// bits are the list's mask, and the folder's own group, each named group and each named user write
// only as far as the mask lets them.
struct Writers {
    bool everyone = false;
    std::vector<gid_t> groups;  // the folder's own group first, when it may write
    std::vector<uid_t> users;   // named in the access list
};

// Whether an access list's entry may write.
bool entryWrites(acl_entry_t entry) {
    acl_permset_t perms = nullptr;
    return ::acl_get_permset(entry, &perms) == 0 && ::acl_get_perm(perms, ACL_WRITE) == 1;
}

Writers writersOf(const std::string& path, const struct stat& st) {
    Writers w;
    w.everyone = (st.st_mode & S_IWOTH) != 0;
    // No access list (or none that can be read, as on some network file systems): the mode says it.
    acl_t acl =
        ::acl_extended_file_nofollow(path.c_str()) == 1 ? ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS) : nullptr;
    if (!acl) {
        if ((st.st_mode & S_IWGRP) != 0) w.groups.push_back(st.st_gid);
        return w;
    }
    bool maskWrites = true;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0) continue;
        const bool writes = entryWrites(entry);
        if (tag == ACL_MASK) maskWrites = writes;
        if (!writes) continue;
        if (tag == ACL_GROUP_OBJ) w.groups.insert(w.groups.begin(), st.st_gid);
        if (tag != ACL_USER && tag != ACL_GROUP) continue;
        void* id = ::acl_get_qualifier(entry);
        if (!id) continue;
        if (tag == ACL_USER) w.users.push_back(*static_cast<uid_t*>(id));
        else w.groups.push_back(*static_cast<gid_t*>(id));
        ::acl_free(id);
    }
    ::acl_free(acl);
    if (!maskWrites) {
        w.users.clear();
        w.groups.clear();
    }
    return w;
}

std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return parts;
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Why a folder on the way may let another user move what it holds; "" when it may not.
std::string wayRefusal(const std::string& path, const struct stat& st, uid_t user) {
    const uid_t owner = ownerOf(path, st);
    if (owner != user && owner != 0)
        return "The folder " + path + " on the way to it belongs to " + anotherUser(owner) + ".";
    if ((st.st_mode & S_ISVTX) != 0) return {};  // sticky: only an entry's owner may move it
    const Writers w = writersOf(path, st);
    const auto otherUser =
        std::find_if(w.users.begin(), w.users.end(), [user](uid_t id) { return id != user && id != 0; });
    const auto otherGroup =
        std::find_if(w.groups.begin(), w.groups.end(), [user](gid_t id) { return !usersOwnGroup(id, user); });
    std::string how;
    if (w.everyone || (otherGroup == w.groups.begin() && otherGroup != w.groups.end() && *otherGroup == st.st_gid))
        how = "mode " + modeText(st.st_mode);
    else if (otherUser != w.users.end())
        how = "its access list lets user id " + std::to_string(*otherUser) + " write in it";
    else if (otherGroup != w.groups.end())
        how = "its access list lets group id " + std::to_string(*otherGroup) + " write in it";
    if (how.empty()) return {};
    return "Other users may write in the folder " + path + " on the way to it (" + how +
           "), so they could put another folder in its place.";
}

// Why the folder itself is not the user's alone; "" when it is.
std::string folderRefusal(const std::string& path, const struct stat& st, uid_t user) {
    const uid_t owner = ownerOf(path, st);
    if (owner != user) return "It belongs to " + anotherUser(owner) + ".";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "Other users may write in it (mode " + modeText(st.st_mode) + ").";
    return {};
}

}  // namespace

std::string ownFolderRefusal(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return "It is no full path of a folder.";
    const uid_t user = ::geteuid();
    struct stat st {};
    std::string at = "/";
    if (::lstat(at.c_str(), &st) != 0) return "The folder / can't be read: " + std::string(std::strerror(errno)) + ".";
    std::deque<std::string> ahead;
    for (const std::string& part : partsOf(folder)) ahead.push_back(part);
    if (ahead.empty()) return folderRefusal(at, st, user);
    if (std::string why = wayRefusal(at, st, user); !why.empty()) return why;
    int links = 0;
    while (!ahead.empty()) {
        const std::string name = ahead.front();
        ahead.pop_front();
        if (name == "..") {
            at = parentOf(at);
            if (ahead.empty()) return ::lstat(at.c_str(), &st) == 0 ? folderRefusal(at, st, user) : "It is not there.";
            continue;
        }
        const std::string next = at == "/" ? "/" + name : at + "/" + name;
        if (::lstat(next.c_str(), &st) != 0) {
            const int err = errno;
            if (err == ENOENT)
                return ahead.empty() ? "It is not there." : "The folder " + next + " on the way to it is not there.";
            return next + " can't be read: " + std::strerror(err) + ".";
        }
        if (S_ISLNK(st.st_mode)) {
            // A link is followed as the system follows it; whoever owns it may point it elsewhere.
            const uid_t owner = ownerOf(next, st);
            if (owner != user && owner != 0)
                return "The link " + next + " on the way to it belongs to " + anotherUser(owner) + ".";
            if (++links > kMaxLinks) return "The links on the way to it go round in a circle.";
            std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
            const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
            if (n < 0) return next + " can't be read: " + std::strerror(errno) + ".";
            target.resize(static_cast<size_t>(n));
            if (!target.empty() && target.front() == '/') at = "/";
            const std::vector<std::string> parts = partsOf(target);
            ahead.insert(ahead.begin(), parts.begin(), parts.end());
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return ahead.empty() ? "It is no folder." : next + " on the way to it is no folder.";
        const std::string why = ahead.empty() ? folderRefusal(next, st, user) : wayRefusal(next, st, user);
        if (!why.empty()) return why;
        at = next;
    }
    return {};
}

void setFolderOwnerForTests(const std::string& path, std::optional<uid_t> owner) {
    if (owner) ownersForTests()[path] = *owner;
    else ownersForTests().erase(path);
}

void setPrimaryGroupsForTests(std::optional<std::vector<std::pair<uid_t, gid_t>>> users) {
    std::lock_guard<std::mutex> lock(g_usersMutex);
    std::optional<PrimaryGroups>& groups = primaryGroupsForTests();
    groups.reset();
    if (!users) return;
    groups.emplace();
    for (const auto& [uid, gid] : *users) groups->emplace(gid, uid);
}

}  // namespace platform

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kSetFolderOwnerForTestsReset(
    platform::ResetFloor::Platform, "platform::setFolderOwnerForTests", [] { platform::ownersForTests().clear(); },
    [] { return !platform::ownersForTests().empty(); });
const platform::TestReset kSetPrimaryGroupsForTestsReset(
    platform::ResetFloor::Platform, "platform::setPrimaryGroupsForTests",
    [] { platform::setPrimaryGroupsForTests(std::nullopt); },
    [] {
        std::lock_guard<std::mutex> lock(platform::g_usersMutex);
        return platform::primaryGroupsForTests().has_value();
    });
}  // namespace
