// desktop_entry.cpp — the Exec and Path lines that start the program, written so that every
// desktop reads back the program's path and runs nothing else.
#include "platform/desktop_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace platform {
namespace {

// Characters an Exec argument may hold only inside double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters a reader that runs the value through a shell unescaped would act on, even inside
// double quotes; and "%", which some readers look the program up with before they read "%%".
constexpr std::string_view kShellActive = "$`\\\"%";

bool hasAnyOf(std::string_view text, std::string_view set) { return text.find_first_of(set) != std::string_view::npos; }

bool hasControl(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::string doublePercent(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::string join(const std::string& first, const std::vector<std::string>& rest) {
    std::string out = first;
    for (const std::string& a : rest) out += " " + Desktop_Exec_Argument(a);
    return out;
}

// A line's key ("Exec" of "Exec=..." and of "Exec[de]=..."), "" for a group header, comment or blank.
std::string_view keyOf(std::string_view line) {
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || line[0] == '[' || eq == std::string_view::npos) return {};
    std::string_view key = line.substr(0, line.find_first_of("[= \t"));
    return key;
}

}  // namespace

std::string Desktop_Exec_Argument(const std::string& argument, bool quote) {
    if (!quote && !argument.empty() && !hasAnyOf(argument, kReserved)) return doublePercent(argument);
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return doublePercent(out);
}

std::string Desktop_Value(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == ' ' && i == 0) out += "\\s";
        else out += c;
    }
    return out;
}

std::string Desktop_Start_Lines(const std::string& program, const std::vector<std::string>& arguments) {
    if (!hasAnyOf(program, kShellActive) && !hasControl(program))
        return "Exec=" + Desktop_Value(join(Desktop_Exec_Argument(program, true), arguments)) + "\n";
    // Started from its folder: the Exec value holds no part of the path, whoever reads it.
    const size_t slash = program.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    std::string command = "exec ./" + name;
    for (const std::string& a : arguments) command += " " + a;
    return "Exec=" + Desktop_Value("sh -c " + Desktop_Exec_Argument(command, true)) + "\n" +
           "Path=" + Desktop_Value(folder) + "\n";
}

std::optional<std::string> With_Start_Lines(const std::string& entry, const std::string& program,
                                            const std::vector<std::string>& arguments) {
    const std::string start = Desktop_Start_Lines(program, arguments);
    std::string out;
    bool firstGroupSeen = false, placed = false;
    size_t at = 0;
    while (at < entry.size()) {
        size_t end = entry.find('\n', at);
        if (end == std::string::npos) end = entry.size();
        std::string_view line(entry.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!firstGroupSeen) {
            if (line.empty() || line[0] == '#') {
                out.append(line) += '\n';
                continue;
            }
            if (line != "[Desktop Entry]") return std::nullopt;
            firstGroupSeen = true;
            out.append(line) += '\n';
            continue;
        }
        const std::string_view key = keyOf(line);
        if (key == "Exec" || key == "TryExec" || key == "Path") {
            // The program's own lines stand where the entry's first Exec stood.
            if (key == "Exec" && !placed) {
                out += start;
                placed = true;
            }
            continue;
        }
        if (!placed && !line.empty() && line[0] == '[') {
            out += start;  // the entry's own group had no Exec: it ends with the program's lines
            placed = true;
        }
        out.append(line) += '\n';
    }
    if (!firstGroupSeen) return std::nullopt;
    if (!placed) out += start;
    return out;
}

std::optional<std::string> Read_Entry_Template(const std::string& path) {
    constexpr off_t kMost = 64 * 1024;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMost) {
        std::string text(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got == text.size()) bytes = std::move(text);
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
