// desktop_entry.h — the lines of a desktop entry (.desktop file) that start the program.
//
// A desktop reads an entry's Exec value in three steps: the value's own escapes ("\\" for a
// backslash, "\n", "\t", "\r", "\s"), then the field codes ("%%" for a "%"), then the arguments:
// an argument that holds a reserved character (a blank, a quote, "$", a backquote, ";", "\" and
// the like) stands in double quotes, where "\"", "\`", "\$" and "\\" are escapes. Arguments are
// written here that way, so the program's path is read back whole and nothing in it runs.
//
// Not every reader keeps to those steps: openbox's autostart hands the value, unescaped, to
// /bin/sh, which would undo the escapes of "$", "`", "\" and "\"" and run what follows them. A
// program whose path holds one of those (or a "%", which some readers look up before they read
// the field codes) is therefore not named in the Exec value at all: the entry starts it from its
// folder (Path=) by a fixed command that holds no part of the path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One argument of an Exec value, as the argument steps read it: in double quotes with its
// escapes when it holds a reserved character (or is empty, or `quote` asks for quotes).
std::string Desktop_Exec_Argument(const std::string& argument, bool quote = false);
// A text as a desktop entry's value holds it: backslash, line breaks and tabs escaped.
std::string Desktop_Value(const std::string& text);

// The lines of an entry ("Exec=...", and "Path=..." where the program is started from its
// folder) that start `program` (a full path) with `arguments` (plain words such as "/MINIMIZED").
std::string Desktop_Start_Lines(const std::string& program, const std::vector<std::string>& arguments);

// `entry` (a template) with Desktop_Start_Lines in place of its Exec, TryExec and Path lines
// (where its first Exec stood, else at the end of its "[Desktop Entry]" group); nothing when
// `entry` is no desktop entry (its first group is not "[Desktop Entry]").
std::optional<std::string> With_Start_Lines(const std::string& entry, const std::string& program,
                                            const std::vector<std::string>& arguments);

// A template's bytes: a regular file of at most 64 KiB, opened without following a link.
std::optional<std::string> Read_Entry_Template(const std::string& path);

}  // namespace platform
