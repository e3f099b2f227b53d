#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

namespace Platform {

namespace {

// The page's lifecycle script does the work; a page without it (a bare test harness) keeps the
// folder in memory only.
// clang-format off
EM_JS(void, velomire_request_sync, (int now), {
    if (window.velomireLifecycle) window.velomireLifecycle.requestSave(!!now);
});

EM_JS(int, velomire_sync_now_running, (), {
    return window.velomireLifecycle && window.velomireLifecycle.urgentSaveRunning() ? 1 : 0;
});
// clang-format on

}  // namespace

void WebStorage::RequestSync() { velomire_request_sync(0); }

void WebStorage::SyncNow() { velomire_request_sync(1); }

bool WebStorage::IsSyncNowRunning() { return velomire_sync_now_running() != 0; }

}  // namespace Platform
