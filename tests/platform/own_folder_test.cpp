// The one rule for the folders the program keeps its files in: the user's own, no one else may
// write in it (by its mode or its access list), and no other user can put another folder in its
// place on the way to it.
//
// Run as root, the folders of another user are given to another user id for real (chown); run as
// a user, who can't, the ownership check is told so through its test seam.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "global_state_guard.h"
#include "platform/own_folder.h"

namespace {

// The system's users, by user id and primary group id.
using Users = std::vector<std::pair<uid_t, gid_t>>;

// A user id that is not the one running the tests.
uid_t anotherUid() { return ::geteuid() == 65534 ? 65533 : 65534; }

// The folder or link at `path` becomes another user's.
void giveToAnotherUser(const std::string& path) {
    if (::geteuid() == 0) ASSERT_EQ(::lchown(path.c_str(), anotherUid(), anotherUid()), 0) << path;
    else platform::setFolderOwnerForTests(path, anotherUid());
}

// Gives the folder at `path` the access list `text` ("u::rwx,u:65534:rwx,g::---,m::rwx,o::---");
// false where the file system keeps none.
bool setAccessList(const std::string& path, const std::string& text) {
    acl_t acl = ::acl_from_text(text.c_str());
    if (!acl) return false;
    const bool set = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    ::acl_free(acl);
    return set;
}

// Whether the folder's group is the user's own group by name (the group many systems give each user).
bool groupOfUsersName(gid_t gid) {
    const passwd* pw = ::getpwuid(::geteuid());
    const group* gr = ::getgrgid(gid);
    return pw && gr && pw->pw_gid == gid && std::string(pw->pw_name) == gr->gr_name &&
           (!gr->gr_mem || !gr->gr_mem[0] || (std::string(gr->gr_mem[0]) == pw->pw_name && !gr->gr_mem[1]));
}

class OwnFolderTest : public testsupport::Guarded_Test {
protected:
    std::string make(const std::string& name, mode_t mode) {
        const std::string path = root.path().toStdString() + "/" + name;
        QDir().mkpath(QString::fromStdString(path));
        ::chmod(path.c_str(), mode);
        return path;
    }
    // A folder "own" (0700) in the folder `way`, which is given the access list `text`; "" where
    // the file system keeps none.
    std::string belowAccessList(const std::string& way, const std::string& text) {
        const std::string f = make(way + "/own", 0700);
        return setAccessList(root.path().toStdString() + "/" + way, text) ? f : std::string();
    }
    // A folder "own" (0700) in the folder `way`, which its group may write in (0775), with the system's
    // users `users`; "" when the user's folders have no group of the user's own.
    std::string belowGroupWritable(const std::string& way, const Users& users) {
        const std::string f = make(way + "/own", 0700);
        make(way, 0775);
        if (!groupOfUsersName(ownGroup)) return {};
        platform::setPrimaryGroupsForTests(users);
        return f;
    }
    // Why the folder `f` is refused when others may write in the folder it is in (`how`).
    static std::string wayWritable(const std::string& f, const std::string& how) {
        return "Other users may write in the folder " + f.substr(0, f.rfind('/')) + " on the way to it (" + how +
               "), so they could put another folder in its place.";
    }
    QTemporaryDir root;  // the user's own, in the system's sticky folder for temporary files
    const gid_t ownGroup = ::getegid();  // the group of the folders the user makes
};

TEST_F(OwnFolderTest, AFolderIsUsedOnlyWhenNoOtherUserCanChangeItOrWhatLeadsToIt) {
    const std::string other = "another user (user id " + std::to_string(anotherUid()) + ")";
    const std::string otherId = std::to_string(anotherUid());
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the folder asked about
        std::function<std::string(const std::string& folder)> refusal;
    };
    const auto none = [](const std::string&) { return std::string(); };
    const Case cases[] = {
        {"the user's own folder", [&] { return make("own", 0700); }, none},
        {"one others may read", [&] { return make("read", 0755); }, none},
        {"one in a sticky folder all may write in, as /tmp",
         [&] {
             make("sticky", 01777);
             return make("sticky/own", 0700);
         },
         none},
        {"one others may write in", [&] { return make("open", 0777); },
         [](const std::string&) { return std::string("Other users may write in it (mode 0777)."); }},
        {"one of another user",
         [&] {
             const std::string f = make("theirs", 0777);
             giveToAnotherUser(f);
             return f;
         },
         [&](const std::string&) { return "It belongs to " + other + "."; }},
        {"one in a folder all may write in",
         [&] {
             make("shared", 0777);
             return make("shared/own", 0700);
         },
         [](const std::string& f) {
             return "Other users may write in the folder " + f.substr(0, f.rfind('/')) +
                    " on the way to it (mode 0777), so they could put another folder in its place.";
         }},
        // A folder on the way that a group may write in is safe only when the group is the user's own
        // (of the user's name, no one else in it); giving it another group takes root, so as a user
        // this case is left out.
        {"one in a folder another group may write in",
         [&]() -> std::string {
             const std::string f = make("group/own", 0700);
             const std::string folder = f.substr(0, f.rfind('/'));
             ::chmod(folder.c_str(), 0775);
             if (::geteuid() != 0 || ::chown(folder.c_str(), 0, anotherUid()) != 0) return {};
             return f;
         },
         [](const std::string& f) {
             return "Other users may write in the folder " + f.substr(0, f.rfind('/')) +
                    " on the way to it (mode 0775), so they could put another folder in its place.";
         }},
        // Under an umask of 002 the user's folders let the user's own group write in them.
        {"one in a folder the user's own group may write in",
         [&] {
             return belowGroupWritable("mine", Users{{::geteuid(), ownGroup}});
         },
         none},
        {"one in a folder of a group that is another user's primary group",
         [&] {
             return belowGroupWritable("shared", Users{{::geteuid(), ownGroup}, {anotherUid(), ownGroup}});
         },
         [&](const std::string& f) { return wayWritable(f, "mode 0775"); }},
        {"one in a folder whose access list lets another user write",
         [&] { return belowAccessList("listed", "u::rwx,u:" + otherId + ":rwx,g::---,m::rwx,o::---"); },
         [&](const std::string& f) {
             return wayWritable(f, "its access list lets user id " + otherId + " write in it");
         }},
        {"one in a folder whose access list lets another group write",
         [&] { return belowAccessList("grouplisted", "u::rwx,g::---,g:" + otherId + ":rwx,m::rwx,o::---"); },
         [&](const std::string& f) {
             return wayWritable(f, "its access list lets group id " + otherId + " write in it");
         }},
        {"one in a folder whose access list names another user, but its mask lets no one write",
         [&] { return belowAccessList("masked", "u::rwx,u:" + otherId + ":rwx,g::---,m::r-x,o::---"); }, none},
        {"one in a folder of another user",
         [&] {
             const std::string f = make("lent/own", 0700);
             giveToAnotherUser(f.substr(0, f.rfind('/')));
             return f;
         },
         [&](const std::string& f) {
             return "The folder " + f.substr(0, f.rfind('/')) + " on the way to it belongs to " + other + ".";
         }},
        {"one reached through the user's own link",
         [&] {
             const std::string target = make("target", 0700);
             const std::string link = root.path().toStdString() + "/link";
             ::symlink(target.c_str(), link.c_str());
             return link;
         },
         none},
        {"one reached through a link of another user",
         [&] {
             make("real", 0700);
             const std::string link = root.path().toStdString() + "/theirlink";
             ::symlink("real", link.c_str());
             giveToAnotherUser(link);
             return link;
         },
         [&](const std::string& f) { return "The link " + f + " on the way to it belongs to " + other + "."; }},
        {"one a link leads into a folder all may write in",
         [&] {
             make("wide", 0777);
             make("wide/inner", 0700);
             const std::string link = root.path().toStdString() + "/tolink";
             ::symlink((root.path().toStdString() + "/wide").c_str(), link.c_str());
             return link + "/inner";
         },
         [&](const std::string&) {
             return "Other users may write in the folder " + root.path().toStdString() +
                    "/wide on the way to it (mode 0777), so they could put another folder in its place.";
         }},
        {"one that is not there", [&] { return root.path().toStdString() + "/none"; },
         [](const std::string&) { return std::string("It is not there."); }},
        {"a file",
         [&] {
             const std::string f = root.path().toStdString() + "/file";
             QFile(QString::fromStdString(f)).open(QIODevice::WriteOnly);
             return f;
         },
         [](const std::string&) { return std::string("It is no folder."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = c.make();
        if (folder.empty()) continue;  // left out for this user
        EXPECT_EQ(platform::ownFolderRefusal(folder), c.refusal(folder));
        EXPECT_EQ(platform::ownFolderRefusal(folder + "/"), c.refusal(folder)) << "with a slash at its end";
    }
}

}  // namespace
