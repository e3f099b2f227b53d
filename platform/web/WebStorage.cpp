#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

namespace Platform {

namespace {

// The write-back runs from a timeout, so it starts after SQLite has finished the commit that
// asked for it (or at once, when nothing is in the middle of a commit). One runs at a time; asks
// meanwhile make one more. A failure is one console line, printed once until a write-back works
// again.
// clang-format off
EM_JS(void, velomire_request_sync, (int now), {
    const s = Module.velomireSync || (Module.velomireSync = { running: false, again: false, failing: false });
    if (s.running) { s.again = true; return; }
    s.running = true;
    const run = function() {
        s.again = false;
        FS.syncfs(false, function(error) {
            if (error) {
                if (!s.failing) {
                    console.error("velomire: could not save progress to the browser's storage (IndexedDB: " +
                                  (error.message || error) + "); it is kept in this tab and saved again at the next change");
                }
                s.failing = true;
            } else {
                if (s.failing) console.log("velomire: progress is saved to the browser's storage again");
                s.failing = false;
            }
            if (Module.onVelomireSync) Module.onVelomireSync(!error);
            if (s.again) { setTimeout(run, 0); return; }
            s.running = false;
        });
    };
    if (now) run(); else setTimeout(run, 0);
});
// clang-format on

}  // namespace

void WebStorage::RequestSync() { velomire_request_sync(0); }

void WebStorage::SyncNow() { velomire_request_sync(1); }

}  // namespace Platform
