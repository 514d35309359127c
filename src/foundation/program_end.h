// program_end.h — what must reach the disk however the program ends: the window's unload, a stop
// asked by the system (SIGTERM, SIGINT, SIGHUP) and the desktop session's end all run the same
// saves, registered by their owners (the item list registers its save once it is loaded).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace modTLMain {

// `save` runs at every end from now on; a second registration under the same name replaces it.
// With `before`, it runs ahead of the save of that name (when there is one).
void On_Program_End(const std::string& name, std::function<void()> save, const std::string& before = {});
void Forget_Program_End(const std::string& name);
// Runs every registered save once, in the order of registration; a save that throws is logged and
// the others still run.
void Run_Program_End_Saves();

// What the end's saves could not put in the data folder, as its owner tells it: `report` answers, once
// the saves have run, one sentence naming what is kept where ("" when all is in its place). A second
// registration under the same name replaces the first.
void On_Program_End_Report(const std::string& name, std::function<std::string()> report);
// The owners' sentences that are not empty, in the order of registration.
std::vector<std::string> Program_End_Reports();

}  // namespace modTLMain
