#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

/// The small append-only file beside the database (Database::PendingFileName) where the settings
/// store writes the changes the database could not take yet: another program holds its lock, or
/// the disk is full. Every append is synced to the disk before it returns, so a game killed while
/// it waits loses none of them; the next start saves them into the database. A record holds the
/// value a key is to have (not an amount to add), so saving one twice changes nothing, and the
/// last record of a key wins. A line cut short by a crash is left out with the rest after it.
class PendingFile {
public:
    struct Record {
        std::string key;
        /// True when the key is to be removed; `value` is then unused.
        bool remove = false;
        std::int32_t value = 0;
    };

    explicit PendingFile(std::filesystem::path path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    /// What the file holds, oldest first; `problem` names a damaged line (and nothing after it is
    /// read). No file reads as no records.
    std::vector<Record> Read(std::string& problem) const;
    /// Adds `records` at the end and syncs them. Past a few kilobytes the file is first written
    /// anew with only `records` (through a new file renamed over it), so it stays small however
    /// long the database stays out of reach. False with `error` set when it cannot be written.
    bool Append(const std::vector<Record>& records, std::string& error);
    /// Forgets every record, once the database holds them; removes the file.
    void Clear();
    /// True when the file may hold records.
    bool Used() const { return used; }
    const std::filesystem::path& Path() const { return path; }

    /// Size past which Append writes the file anew.
    static constexpr std::int64_t CompactAfter = 16 * 1024;

private:
    bool Open(std::string& error);
    bool Rewrite(const std::vector<Record>& records, std::string& error);

    std::filesystem::path path;
    int fd = -1;
    bool used = false;
};

}  // namespace Platform
