#include "platform/storage/FileRescue.h"

#include "platform/engine/Log.h"
#include "platform/storage/Database.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

namespace Platform::FileRescue {

namespace fs = std::filesystem;

namespace {

bool Taken(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// `velomire.db.TAG-YYYYMMDD-HHMMSS[-N]`: the time and the counter, for sorting; false for names
// this game did not make, which are never removed.
bool CopyStamp(const std::string& name, const std::string& prefix, std::pair<std::string, long long>& stamp) {
    if (name.size() < prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    for (std::size_t i = 0; i < 15; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
        if (i == 8 ? rest[i] != '-' : !digit) return false;
    }
    stamp = {rest.substr(0, 15), 0};
    if (rest.size() == 15) return true;
    if (rest[15] != '-' || rest.size() == 16 || rest.size() > 26) return false;
    for (std::size_t i = 16; i < rest.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(rest[i])) == 0) return false;
    }
    stamp.second = std::atoll(rest.c_str() + 16);
    return true;
}

}  // namespace

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// `velomire.db.TAG-YYYYMMDD-HHMMSS[-N]` beside the file, taken by nothing yet (nor its companions).
fs::path FreeName(const fs::path& path, std::string_view tag) {
    std::string base = path.string() + "." + std::string(tag) + "-" + Timestamp();
    for (int counter = 0;; ++counter) {
        fs::path target = counter == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
        bool free = !Taken(target);
        for (std::string_view suffix : Companions) free = free && !Taken(WithSuffix(target, suffix));
        if (free) return target;
    }
}

// Moves the file and its companions to a free timestamped name; never deletes anything.
bool MoveAside(const fs::path& path, std::string_view tag, fs::path& target, std::string& error) {
    target = FreeName(path, tag);
    std::error_code ec;
    if (Taken(path)) {
        fs::rename(path, target, ec);
        if (ec) {
            error = "cannot move " + path.string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
    }
    // A stale log left beside the fresh file would be replayed into it, so failing here stops too.
    for (std::string_view suffix : Companions) {
        fs::path companion = WithSuffix(path, suffix);
        if (!Taken(companion)) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "cannot move " + companion.string() + " to " + WithSuffix(target, suffix).string() + ": " +
                    ec.message();
            return false;
        }
    }
    return true;
}

// Keeps the newest Database::CopiesKept copies of kind `tag` beside `path` and removes the rest
// (with their logs), in one line. `made`, the copy just made, always stays, even when a clock set
// back makes older copies look newer.
void PruneCopies(const fs::path& path, std::string_view tag, const fs::path& made) {
    const std::string prefix = path.filename().string() + "." + std::string(tag) + "-";
    std::vector<std::pair<std::pair<std::string, long long>, std::string>> copies;
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::pair<std::string, long long> stamp;
        if (name == made.filename().string()) {
            // Sorted before every other.
            stamp = {"~", 0};
            copies.emplace_back(stamp, name);
        } else if (CopyStamp(name, prefix, stamp)) {
            copies.emplace_back(stamp, name);
        }
    }
    if (static_cast<int>(copies.size()) <= Database::CopiesKept) return;
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string removed;
    int count = 0;
    std::string failed;
    for (std::size_t i = Database::CopiesKept; i < copies.size(); ++i) {
        const fs::path copy = path.parent_path() / copies[i].second;
        fs::remove(copy, ec);
        if (ec) {
            failed = copy.string() + ": " + ec.message();
            continue;
        }
        for (std::string_view suffix : Companions) fs::remove(WithSuffix(copy, suffix), ec);
        removed += (removed.empty() ? "" : ", ") + copies[i].second;
        ++count;
    }
    if (count > 0) {
        Log::Info("removed " + std::to_string(count) + " older " + std::string(tag) + " cop" +
                  (count == 1 ? "y" : "ies") + " of " + path.string() + " to keep the newest " +
                  std::to_string(Database::CopiesKept) + ": " + removed);
    }
    if (!failed.empty()) Log::Warning("cannot remove an older copy " + failed);
}

}  // namespace Platform::FileRescue
