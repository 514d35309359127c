/*
 * Logs a failed guarded step, with the thrown exception when one is given.
 */
#include "foundation/guarded_step.h"

#include "foundation/logs.h"

namespace modTLMain {

void Log_Step_Failure(const char* step, const std::exception* e) {
    if (e) Log_Exception(*e, step);
    else Log_Error(5, "Unknown error", step);
}

}  // namespace modTLMain
