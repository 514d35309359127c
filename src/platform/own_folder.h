// own_folder.h — whether a folder is the user's own: the one rule for every folder the program keeps
// its files in (the data folder, the runtime folder, the single-instance lock's folder).
//
// A folder is the user's own when nobody else can change what it holds nor put another folder in
// its place: it belongs to the user and no one else may write in it, and every folder on the way to
// it (and every link on the way, followed as the system follows it) belongs to the user or to the
// system and lets no other user rename what it holds. Who may write in a folder is read from its
// mode and its access list (ACL): a user or a group the list names may write as far as its mask
// lets them. A folder on the way that others may write in is still safe when it is sticky (as /tmp
// is: only an entry's owner may move it), or when only the user's own group may write in it (a
// group of the user's name, with no other member, and no other user's primary group).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform {

// Why `folder` (an absolute path) is not the user's own, as a sentence for the user ("It belongs to
// another user (user id 65534)."); "" when it is. Nothing is made or changed.
std::string ownFolderRefusal(const std::string& folder);

// Tests: the folder or link at `path` reads as owned by `owner`, as a chown by root would make it
// (nullopt puts the real owner back). Tests that run as root chown for real.
void setFolderOwnerForTests(const std::string& path, std::optional<uid_t> owner);

// Tests: the system's users are these (user id, primary group id), not those of the system's user
// list, which is otherwise read once; nullopt puts the system's back.
void setPrimaryGroupsForTests(std::optional<std::vector<std::pair<uid_t, gid_t>>> users);

}  // namespace platform
