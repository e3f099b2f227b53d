/*
 * Keeps setting changes in a text file, one record per line, until Clear removes it. Append turns
 * records into lines, writes them through a descriptor that stays open between calls, and syncs
 * them; Read goes the other way with a stream of its own and stops at the first line it cannot
 * parse. Once the file has grown past its limit, Append hands over to Rewrite, which swaps in a
 * new file. Rewrite and Clear both drop the descriptor, since it would still point at the old
 * file.
 */
#include "platform/storage/PendingFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// `S value key` or `D 0 key`, the key in hexadecimal so that no byte of it can break the line.
std::string Line(const PendingFile::Record& record) {
    // Key "coins" with value 5 becomes "S 5 636f696e73"; a removal carries 0 so that both kinds
    // have the same three fields.
    std::string line = record.remove ? "D 0 " : "S " + std::to_string(record.value) + " ";
    // Unsigned, because a byte above 0x7f taken as a negative char would index outside kHex.
    for (unsigned char c : record.key) {
        line += kHex[c >> 4];
        line += kHex[c & 15];
    }
    return line + "\n";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Parse(std::string_view line, PendingFile::Record& record) {
    if (line.size() < 4 || (line[0] != 'S' && line[0] != 'D') || line[1] != ' ') return false;
    record.remove = line[0] == 'D';
    const std::size_t space = line.find(' ', 2);
    if (space == std::string_view::npos) return false;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(line.data() + 2, line.data() + space, value);
    // The number must fill the whole field: "5x" stops early and a value beyond 32 bits sets ec,
    // and both refuse the line.
    if (ec != std::errc() || end != line.data() + space) return false;
    record.value = value;
    const std::string_view hex = line.substr(space + 1);
    if (hex.empty() || hex.size() % 2 != 0) return false;
    record.key.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        record.key += static_cast<char>(high * 16 + low);
    }
    return true;
}

// A single write may take only part of the bytes, so this goes on from where the last one stopped
// and retries when a signal interrupts it.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

PendingFile::PendingFile(std::filesystem::path path) : path(std::move(path)) {
    std::error_code ec;
    // The parameter has been moved from and hides the member, hence this->path.
    used = std::filesystem::exists(std::filesystem::symlink_status(this->path, ec));
}

PendingFile::~PendingFile() {
    if (fd >= 0) ::close(fd);
}

std::vector<PendingFile::Record> PendingFile::Read(std::string& problem) const {
    std::vector<Record> records;
    problem.clear();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(status)) return records;
    if (!std::filesystem::is_regular_file(status)) {
        problem = path.string() + " is not a regular file; it was not read";
        return records;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t start = 0;
    int number = 1;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        Record record;
        // A key cut after an even number of digits would still parse, so a missing newline alone
        // also marks the line as cut.
        if (end == std::string::npos || !Parse(std::string_view(bytes).substr(start, end - start), record)) {
            problem = "line " + std::to_string(number) + " of " + path.string() +
                      " is not whole (a write cut short); it and what follows were left out";
            break;
        }
        records.push_back(std::move(record));
        start = end + 1;
        ++number;
    }
    return records;
}

bool PendingFile::Open(std::string& error) {
    if (fd >= 0) return true;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingFile::Rewrite(const std::vector<Record>& records, std::string& error) {
    std::filesystem::path fresh = path;
    fresh += ".new";
    std::string bytes;
    for (const Record& record : records) bytes += Line(record);
    ::unlink(fresh.c_str());
    // O_EXCL fails on an existing file, which is why a leftover from an interrupted run is
    // unlinked first.
    const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        error = "cannot write " + fresh.string() + ": " + std::strerror(errno);
        return false;
    }
    // Synced before the rename, so that the name never points at contents that have not reached
    // the disk.
    const bool written = WriteAll(out, bytes) && ::fsync(out) == 0;
    // Saved here because close may change errno.
    const int why = errno;
    ::close(out);
    if (!written || ::rename(fresh.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : why);
        ::unlink(fresh.c_str());
        return false;
    }
    if (fd >= 0) ::close(std::exchange(fd, -1));
    used = true;
    return true;
}

bool PendingFile::Append(const std::vector<Record>& records, std::string& error) {
    if (records.empty()) return true;
    if (!Open(error)) return false;
    struct stat info {};
    // Judged by the size before this append: at exactly 16384 bytes it still appends, at 16385 it
    // rewrites.
    if (::fstat(fd, &info) == 0 && info.st_size > CompactAfter) return Rewrite(records, error);
    std::string bytes;
    for (const Record& record : records) bytes += Line(record);
    // Set before writing, so that Clear removes the file even after a failed write.
    used = true;
    const off_t before = info.st_size;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        // A part of a line written would hide every later record, so it is cut off again; where
        // even that fails, the next start reads up to the cut line and says so.
        if (::ftruncate(fd, before) != 0) error += " (nor cut back to its last whole line)";
        return false;
    }
    return true;
}

void PendingFile::Clear() {
    if (!used) return;
    // With the descriptor closed, the next Append creates a new file instead of writing to the
    // unlinked one.
    if (fd >= 0) ::close(std::exchange(fd, -1));
    ::unlink(path.c_str());
    used = false;
}

}  // namespace Platform
