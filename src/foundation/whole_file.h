// whole_file.h — reading and writing a data file whole.
//
// A save never deletes the old file first: the new bytes go to a temporary file in
// the same folder, are synced, and are renamed over the old one, so a crash or a
// full disk leaves either the old file or the new one, never a cut one.
#pragma once

#include <optional>
#include <string>

namespace modTLMain {

// Writes the bytes whole; `privateFile` gives user-only access (0600). False when it failed
// (the old file is then untouched).
bool Save_Whole_File(const std::string& path, const std::string& bytes, bool privateFile = false);
// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> Read_Whole_File(const std::string& path);
// The file's first `maxBytes` bytes (all of a shorter file), or nothing when it cannot be read.
std::optional<std::string> Read_File_Start(const std::string& path, long long maxBytes);
// Appends the bytes to the file (made user-only when missing) and syncs them to the disk before it
// returns; a file it makes is synced into its folder as well. It costs what the bytes cost, whatever
// else the folder holds. False when they may not be on the disk.
bool Append_File_Synced(const std::string& path, const std::string& bytes);
// Empties the file, synced; true when there is no such file.
bool Empty_File_Synced(const std::string& path);
bool File_Exists(const std::string& path);
long long File_Length(const std::string& path);  // -1 when missing

}  // namespace modTLMain
