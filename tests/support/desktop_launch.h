// desktop_launch.h — desktop entries started as two desktops start them, with a stand-in program
// that records what it was given.
//
// GLib's launcher ("gio launch") reads an entry by the freedesktop.org desktop entry rules (GNOME
// and the desktops built on GLib start entries that way); openbox's autostart reads the entries of
// an autostart folder and hands each Exec value, unescaped, to /bin/sh. Both run for real: a test
// sees what the stand-in was started as, and whether anything else ran.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// What the stand-in program recorded: its own path (made absolute, links resolved) and its
// arguments. `started` is false when it never ran.
struct StartedProgram {
    bool started = false;
    std::string program;
    std::vector<std::string> arguments;
};

// Writes an executable stand-in at `path` that records how it was started in `record`.
void Write_Recording_Program(const std::string& path, const std::string& record);

// Starts the entry file with "gio launch" from `workFolder`; waits (up to a generous deadline)
// for the stand-in's record. A launcher that fails started nothing: started is false.
StartedProgram Launch_With_Gio(const std::string& entry, const std::string& record, const std::string& workFolder);

// Runs openbox's autostart over the autostart folder of `configHome` ($XDG_CONFIG_HOME; the
// system's own autostart folders are left out) from `workFolder`, and waits for the record.
StartedProgram Launch_With_Openbox_Autostart(const std::string& configHome, const std::string& record,
                                             const std::string& workFolder);

// The files named "pwned*" in the folders: what a command hidden in a path would have made.
std::vector<std::string> Pwned_Files(const std::vector<std::string>& folders);

}  // namespace testsupport
