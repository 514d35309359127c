// data_file.h — the one door through which the program opens the files it keeps.
//
// Every file the program opens in its data folder (the item store, the settings, the logs, the bid
// marks, the cookie jar, the backups, the saved and dumped pages) is opened here, and so are the
// bid marks kept in the user's runtime folder; the readers and writers of whole_file.h and the logs
// open through it, so a module that reads or writes a file whole calls those. A file is opened
// without following a symbolic link: neither its own name nor, below the data folder (or the
// runtime folder), any folder on the way to it. Only a regular file is taken: a link, a FIFO, a
// socket, a device or a folder in a file's place is refused before anything opens it (a FIFO never
// holds the program). What is refused is named once in the operation log and the error log and told
// to the user once in the program's message window; the caller goes on as with a file it cannot
// open, and the thing in the file's place is left as it is. A regular file with other names too
// (hard links, as space-saving tools and `cp -al` backups leave) is the user's own and is read; a
// whole write puts a new file in its name's place, and a file appended to (a log, the bid marks) is
// first given a file of its own with what it held, so the other names keep their bytes. Files made
// in the data folder and the runtime folder are the user's alone (0600), and an older file there
// that others may read is made so when it is written. Both folders are used only when they are the
// user's own (platform/own_folder.h); the data folder found so at the start is held open, and its
// files are opened below it, wherever its path leads later.
#pragma once

#include <cstddef>
#include <string>

namespace modTLMain {

enum class DataFileAccess {
    Read,       // reading; the file must be there
    Append,     // appending at the end; made when missing
    CreateNew,  // writing a new file; fails when the name is taken
};

// An open file's descriptor, closed with the object.
class DataFile {
public:
    DataFile() = default;
    explicit DataFile(int fd) : m_fd(fd) {}
    DataFile(DataFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    int fd() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes it now; false when the close reported an error (a write that did not reach the file).
    bool close();
    // Hands the descriptor to the caller, who closes it.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

// The file at `path`, open for `access`; an empty DataFile when it could not be opened (errno says
// why) or was refused (`refusal`, when given, then says what is there, e.g. "a symbolic link").
DataFile Open_Data_File(const std::string& path, DataFileAccess access, std::string* refusal = nullptr);

// What is at `path` when it is none of the program's own files ("a symbolic link", "a FIFO", "a
// folder", ...), with nothing opened or followed; "" for a regular file or nothing at all.
std::string Data_File_Refusal(const std::string& path);

// True when `path` holds a file of the program's own that opens for reading: what is asked before the
// path is handed to what opens files by itself (the web engine, the desktop's viewer, the sound
// player). A file refused is named as Open_Data_File names it.
bool Data_File_Opens(const std::string& path);

// Writes `bytes` to a new file beside `path` and puts it in `path`'s place, so a crash leaves
// either the old file or the new one. `synced`: the new file and its folder reach the disk before
// this returns (whole after the machine's crash too); otherwise only the program's. Refused when
// `path` holds anything but the program's own regular file. False when it failed (the old file is
// then untouched).
bool Write_Data_File_Whole(const std::string& path, const std::string& bytes, bool synced);

// Writes all `n` bytes to the open file; false when it could not.
bool Write_All(int fd, const char* bytes, size_t n);

// The file's bytes from `offset` on, at most `maxBytes` of them; nothing when it cannot be read.
bool Read_Data_File(const std::string& path, long long offset, long long maxBytes, std::string& out);

// Removes the regular file at `path` (a link in its place is refused, never what it points to; of a
// file with other names only this name goes); true when nothing is there afterwards.
bool Remove_Data_File(const std::string& path);

// Takes away what a whole write cut off by the program's end left beside its file in `folder` (the
// new file it had not yet put in place): run once the program knows it is the only one running.
void Remove_Partial_Files(const std::string& folder);

// Tells the user, once per path and run, that the thing at `path` (`why`: what it is) is not
// opened. Open_Data_File calls it; called off the event loop's thread, it is handed to that thread.
void Tell_Data_File_Refused(const std::string& path, const std::string& why);

// The data folder is the user's alone: made (with its parents) when missing, and given 0700 when
// others may reach it. "" when it is then the user's own folder (platform::ownFolderRefusal), which
// is then held open for the files below it; else why it is not, or can't be made, as a sentence for
// the user: the program does not use it.
std::string Make_Data_Folder_Private(const std::string& folder);

// The folder in the user's runtime folder that takes the program's files when the data folder can't
// ("$XDG_RUNTIME_DIR/TolvaneRerodeII/", made 0700), or "" when there is none. Neither is used when
// it is not the user's own: that is named once in both logs.
std::string Runtime_Folder();
// The file `name` keeps in the runtime folder for this data folder, when the data folder can't take
// it: Runtime_Folder() + name + " <the data folder's checksum>.dat" ("Bids In Flight 1a2b3c4d.dat"),
// so two data folders never share one. "" when there is no runtime folder or no data folder.
std::string Runtime_File_For_Data_Folder(const std::string& name);

void ResetDataFilesForTests();

}  // namespace modTLMain
