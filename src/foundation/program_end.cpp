/*
 * Keeps two named registries of end-of-program work. Saves are run in list order by
 * Run_Program_End_Saves; reports are asked afterwards by Program_End_Reports for what could not be
 * kept in place. Each registry is a vector of name and function pairs, and registering a name
 * already present replaces its function instead of adding a second entry. Both vectors are
 * allocated once and never destroyed, so they stay usable however late in the program's end a
 * caller reaches them.
 */
#include "foundation/program_end.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "foundation/disk_writes.h"
#include "foundation/logs.h"

namespace modTLMain {
namespace {

std::vector<std::pair<std::string, std::function<void()>>>& saves() {
    static auto* s = new std::vector<std::pair<std::string, std::function<void()>>>();
    return *s;
}

std::vector<std::pair<std::string, std::function<std::string()>>>& reports() {
    static auto* r = new std::vector<std::pair<std::string, std::function<std::string()>>>();
    return *r;
}

}  // namespace

void On_Program_End_Report(const std::string& name, std::function<std::string()> report) {
    auto& all = reports();
    for (auto& [n, r] : all)
        if (n == name) {
            r = std::move(report);
            return;
        }
    all.emplace_back(name, std::move(report));
}

std::vector<std::string> Program_End_Reports() {
    std::vector<std::string> out;
    for (const auto& [name, report] : reports()) {
        // An empty function or an empty sentence adds nothing. Only exceptions derived from
        // std::exception are caught and logged, so one failing report does not hide the rest.
        if (!report) continue;
        try {
            if (std::string sentence = report(); !sentence.empty()) out.push_back(std::move(sentence));
        } catch (const std::exception& e) {
            Log_Error(5, e.what(), "Program End Report - " + name);
        }
    }
    return out;
}

// A name already listed keeps its place when `before` is not found or when it already stands ahead
// of it; otherwise it is taken out and put back in front. With [A, B], registering B before A
// erases B, finds A again because the erase moved it, and inserts B there, giving [B, A].
void On_Program_End(const std::string& name, std::function<void()> save, const std::string& before) {
    auto& all = saves();
    const auto named = [&all](const std::string& n) {
        return std::find_if(all.begin(), all.end(), [&n](const auto& s) { return s.first == n; });
    };
    auto it = named(name);
    auto ahead = before.empty() ? all.end() : named(before);
    if (it != all.end()) {
        if (ahead == all.end() || it < ahead) {
            it->second = std::move(save);
            return;
        }
        all.erase(it);  // it stood behind `before`: it moves ahead of it
        ahead = named(before);
    }
    all.emplace(ahead, name, std::move(save));
}

void Forget_Program_End(const std::string& name) {
    auto& s = saves();
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it->first == name) {
            s.erase(it);
            return;
        }
}

void Run_Program_End_Saves() {
    // Exceptions other than those derived from std::exception are not caught here and leave the
    // remaining saves unrun.
    const auto now = saves();  // a save may register or forget others
    for (const auto& [name, save] : now) {
        try {
            if (save) save();
        } catch (const std::exception& e) {
            Log_Error(5, e.what(), "Program End - " + name);
        }
    }
    // Whatever the disk thread still has to write reaches the disk before the program ends.
    Wait_For_Disk_Writes();
}

}  // namespace modTLMain
