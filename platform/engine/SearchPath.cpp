/*
 * Walks candidate places in the order they were added and stops at the first that fits. The public
 * searches all end in Find, differing only in whether they want a folder and whether they pass a
 * check. ProgramFile is independent of that list.
 */
#include "platform/engine/SearchPath.h"

#include <system_error>
#include <utility>

namespace Platform {

void SearchPath::Add(std::filesystem::path path, std::string origin) {
    if (path.empty()) return;
    places.push_back({std::move(path), std::move(origin)});
}

SearchPath::Result SearchPath::FindFolder(const std::string& what) const { return Find(what, true, nullptr); }

SearchPath::Result SearchPath::FindFile(const std::string& what) const { return Find(what, false, nullptr); }

SearchPath::Result SearchPath::FindFile(const std::string& what, const Check& check) const {
    return Find(what, false, &check);
}

SearchPath::Result SearchPath::Find(const std::string& what, bool folder, const Check* check) const {
    Result result;
    for (const Place& place : places) {
        // Errors land in ec instead of throwing, so an unreadable place counts as absent and the
        // search goes on.
        std::error_code ec;
        const bool there =
            folder ? std::filesystem::is_directory(place.path, ec) : std::filesystem::is_regular_file(place.path, ec);
        const std::string where = place.path.string() + " (" + place.origin + ")";
        if (!there) {
            // symlink_status does not follow links, so a dangling link still gets a line; a place
            // holding nothing is skipped silently.
            if (check && std::filesystem::exists(std::filesystem::symlink_status(place.path, ec))) {
                result.passedOver.push_back(where + " is not a regular file");
            }
            continue;
        }
        if (check) {
            if (const std::string why = (*check)(place.path); !why.empty()) {
                result.passedOver.push_back(where + " cannot be used: " + why);
                continue;
            }
        }
        // error stays empty here, which is what makes the Result true.
        result.found = place.path;
        return result;
    }
    // Two places give "no font found; looked in: a (x), b (y)".
    result.error = "no " + what + " found; looked in: ";
    if (places.empty()) result.error += "nowhere (no place was given)";
    for (std::size_t i = 0; i < places.size(); ++i) {
        result.error += (i == 0 ? "" : ", ") + places[i].path.string() + " (" + places[i].origin + ")";
    }
    return result;
}

std::filesystem::path ProgramFile() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self;
}

}  // namespace Platform
