// whole_file.h — reading and writing a data file whole.
//
// Every one opens through the one door of data_file.h (no link followed, regular files only, the
// data folder's files the user's alone), and first waits for a write of the same file still on the
// disk thread (disk_writes.h), so what it reads is what the program last wrote.
//
// A save never deletes the old file first: the new bytes go to a temporary file in the same folder
// and are renamed over the old one, so a crash of the program or a full disk leaves either the old
// file or the new one, never a cut one. Save_Whole_File_Synced also has the file and its folder
// reach the disk before it returns (whole after the machine's crash as well): it waits for the
// disk, so the program calls it from the disk thread, or for a file the user asked for at once.
#pragma once

#include <optional>
#include <string>

namespace modTLMain {

// Writes the bytes whole (not synced). False when it failed (the old file is then untouched).
// `privateFile` is kept for its callers: a file in the data folder is the user's alone (0600) anyway.
bool Save_Whole_File(const std::string& path, const std::string& bytes, bool privateFile = false);
// Writes the bytes whole and syncs them and the folder to the disk.
bool Save_Whole_File_Synced(const std::string& path, const std::string& bytes);
// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> Read_Whole_File(const std::string& path);
// The file's first `maxBytes` bytes (all of a shorter file), or nothing when it cannot be read.
std::optional<std::string> Read_File_Start(const std::string& path, long long maxBytes);
// Appends the bytes to the file (made when missing) and syncs them to the disk before it returns;
// a file it makes is synced into its folder as well. It costs what the bytes cost, whatever else
// the folder holds. False when they may not be on the disk.
bool Append_File_Synced(const std::string& path, const std::string& bytes);
// Appends the bytes to the file (made when missing), not synced. False when they were not written.
bool Append_File(const std::string& path, const std::string& bytes);
// Empties the file, synced; true when there is no such file.
bool Empty_File_Synced(const std::string& path);
// Copies the file whole over `to` (through a new file beside it). False when it failed.
bool Copy_Whole_File(const std::string& from, const std::string& to);
// Removes the file (never what a link in its place points to); true when it is gone.
bool Remove_File(const std::string& path);
bool File_Exists(const std::string& path);
long long File_Length(const std::string& path);  // -1 when missing

// The damaged file's bytes kept beside it once, as "<path>.damaged-<date and time>-<checksum>": the
// same bytes found damaged again (at the next start) are not copied again. The path of the copy
// (made now or earlier), or "" when it could not be made.
std::string Keep_Damaged_Copy(const std::string& path, const std::string& bytes);

}  // namespace modTLMain
