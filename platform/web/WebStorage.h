#pragma once

namespace Platform {

/// The player's data folder in a web page: an in-memory folder that the page fills from the
/// browser's IndexedDB before the game starts (see web/shell.html) and that is written back after
/// every database commit. The copy in memory is the one the game uses, so a failed write-back
/// loses nothing: it is reported as one console line and the next commit writes everything again.
class WebStorage {
public:
    /// Where the page mounts the IndexedDB-backed folder.
    static constexpr const char* Folder = "/data";

    /// Asks for the folder to be written back to IndexedDB soon (after the running statement has
    /// committed). Calls while a write-back runs are gathered into one more write-back after it.
    static void RequestSync();
    /// Starts a write-back now, for a page that is going away; never from inside a commit.
    static void SyncNow();
};

}  // namespace Platform
