#pragma once

namespace Platform {

/// The player's data folder in a web page: an in-memory folder that the page fills from the
/// browser's IndexedDB before the game starts and writes back after every database commit (see
/// web/lifecycle.js). Each write-back carries a version, and a tab that finds newer data stored
/// by another tab reloads it instead of writing. The copy in memory is the one the game uses, so a
/// failed write-back loses nothing: it is reported as one line on the page and in the console,
/// and tried again.
class WebStorage {
public:
    /// Where the page keeps the folder.
    static constexpr const char* Folder = "/data";

    /// Asks for the folder to be written back to IndexedDB soon (after the running statement has
    /// committed). Calls while a write-back runs are gathered into one more write-back after it.
    static void RequestSync();
    /// Starts a write-back now, for what the player was just told is kept (a result) or a page
    /// going away; never from inside a commit.
    static void SyncNow();
    /// Whether a write-back started by SyncNow has not yet ended (written, or failed).
    static bool IsSyncNowRunning();
};

}  // namespace Platform
