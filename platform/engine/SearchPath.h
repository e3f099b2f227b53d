#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

/// An ordered list of places where one thing may be (the content folder, a font file): the first
/// place that exists is used, and when none does the answer is one line naming every place looked
/// in, so a player can see at once where the game expected it.
class SearchPath {
public:
    /// One candidate and where it comes from, e.g. "--assets" or "beside the program".
    struct Place {
        std::filesystem::path path;
        std::string origin;
    };

    /// What a search found: the place used, or `error` (one line) when there was none.
    struct Result {
        std::filesystem::path found;
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };

    /// Adds a candidate after the ones already added. An empty path is skipped (a setting that is
    /// not given), so callers need not test for it.
    void Add(std::filesystem::path path, std::string origin);
    /// The first place that is a folder. `what` names the thing in the error, e.g. "content folder".
    Result FindFolder(const std::string& what) const;
    /// The first place that is a regular file (or a link to one).
    Result FindFile(const std::string& what) const;
    const std::vector<Place>& GetPlaces() const { return places; }

private:
    Result Find(const std::string& what, bool folder) const;

    std::vector<Place> places;
};

/// The running program's own file with links resolved, e.g. "/usr/bin/velomire"; empty where the
/// system cannot say.
std::filesystem::path ProgramFile();

}  // namespace Platform
