#pragma once

#include <filesystem>
#include <functional>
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
        /// For a checked search: one line for each place passed over although something was there,
        /// "<path> (<origin>) <why>", in search order.
        std::vector<std::string> passedOver;
        explicit operator bool() const { return error.empty(); }
    };
    /// Why the file at a place cannot be used, or empty when it can.
    using Check = std::function<std::string(const std::filesystem::path&)>;

    /// Adds a candidate after the ones already added. An empty path is skipped (a setting that is
    /// not given), so callers need not test for it.
    void Add(std::filesystem::path path, std::string origin);
    /// The first place that is a folder. `what` names the thing in the error, e.g. "content folder".
    Result FindFolder(const std::string& what) const;
    /// The first place that is a regular file (or a link to one).
    Result FindFile(const std::string& what) const;
    /// The first place that is a regular file which `check` finds usable. A place that holds
    /// something else (a folder, a FIFO) or a file `check` refuses is passed over with a line.
    Result FindFile(const std::string& what, const Check& check) const;
    const std::vector<Place>& GetPlaces() const { return places; }

private:
    Result Find(const std::string& what, bool folder, const Check* check) const;

    std::vector<Place> places;
};

/// The running program's own file with links resolved, e.g. "/usr/bin/velomire"; empty where the
/// system cannot say.
std::filesystem::path ProgramFile();

}  // namespace Platform
