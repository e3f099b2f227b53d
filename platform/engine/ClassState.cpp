/*
 * Clears the application's state and start-up hook, then the log's sink and its counters.
 */
#include "platform/engine/ClassState.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace Platform {

void ResetEngineClassState() {
    Application::ResetForTests();
    Application::SetStartupHook({});
    Log::SetSink({});
    Log::ResetCounters();
}

}  // namespace Platform
