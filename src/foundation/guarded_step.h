// guarded_step.h — a step whose failure is written down and passed over.
//
// Where one failing step must not stop the work around it (one step of a tick, one item of a loop,
// a page that could not be written), the step runs through Guarded_Step: what it throws goes to the
// error log as "Error <n> (<what>) in procedure <step>", and the caller goes on. Nothing thrown is
// ever dropped without that line.
#pragma once

#include <exception>
#include <utility>

namespace modTLMain {

// Writes the error-log line for a step that threw: `e` is what it threw, or null for anything that
// is no std::exception.
void Log_Step_Failure(const char* step, const std::exception* e);

// Runs `step`; true when it ran to its end, false when it threw (and the throw was logged).
template <class Step>
bool Guarded_Step(const char* step, Step&& run) {
    try {
        std::forward<Step>(run)();
        return true;
    } catch (const std::exception& e) {
        Log_Step_Failure(step, &e);
    } catch (...) {
        Log_Step_Failure(step, nullptr);
    }
    return false;
}

}  // namespace modTLMain
