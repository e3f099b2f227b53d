#include "platform/storage/FolderLock.h"

#include "platform/storage/Database.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace Platform::FolderLock {

namespace fs = std::filesystem;

namespace {

// Opens `file` in the data folder for locking, refusing whatever could lead outside the folder or
// to someone else's file: a symbolic link (never followed), a second name of another file (a hard
// link), anything not a regular file. Gives the descriptor, or -1 with `error`.
int OpenLockable(const fs::path& folder, const fs::path& file, bool create, std::string& error) {
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(file.c_str(), O_RDWR | kFlags | (create ? O_CREAT : 0), 0644);
    int why = errno;
    // A lock file the player made read-only still locks.
    if (fd < 0 && (why == EACCES || why == EPERM)) {
        fd = ::open(file.c_str(), O_RDONLY | kFlags);
        if (fd < 0 && errno != ENOENT) why = errno;
    }
    if (fd < 0) {
        if (why == ELOOP) {
            error = "data folder " + folder.string() + " cannot be used: " + file.string() +
                    " is a symbolic link, which the game does not follow out of its folder (remove it)";
        } else if (why == EACCES || why == EPERM) {
            error = "data folder " + folder.string() + " cannot be used: permission denied (cannot create " +
                    file.string() + ")";
        } else if (why == EISDIR) {
            error = "data folder " + folder.string() + " cannot be used: " + file.string() +
                    " is not a regular file (remove it)";
        } else if (why == ENOSPC || why == EDQUOT) {
            error = "data folder " + folder.string() + " cannot be used: the disk is full (cannot create " +
                    file.string() + ")";
        } else {
            error = "data folder " + folder.string() + " cannot be used (" + file.string() + ": " + std::strerror(why) +
                    ")";
        }
        return -1;
    }
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = std::string("cannot be examined: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (info.st_nlink > 1) {
        problem = "is hard-linked to another name (" + std::to_string(info.st_nlink) +
                  " names), so it may be another folder's or program's file";
    }
    if (!problem.empty()) {
        ::close(fd);
        error = "data folder " + folder.string() + " cannot be used: " + file.string() + " " + problem + " (remove it)";
        return -1;
    }
    // Only the open itself needed not to block (a FIFO); reads and writes may.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

// Takes the folder's lock file for this process; the kernel lets go of it when the process ends in
// any way, so a killed game never leaves the folder held. Gives the open descriptor, or -1.
int HoldFolder(const fs::path& folder, std::string& error) {
    const fs::path file = folder / Database::LockFileName;
    int fd = OpenLockable(folder, file, true, error);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        char holder[32] = {};
        const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid;
        // The pid is shown only when it is one, so the file's bytes never reach the terminal.
        for (ssize_t i = 0; i < got && std::isdigit(static_cast<unsigned char>(holder[i])) != 0; ++i) pid += holder[i];
        ::close(fd);
        if (why != EWOULDBLOCK) {
            error =
                "cannot lock data folder " + folder.string() + " (" + file.string() + ": " + std::strerror(why) + ")";
        } else {
            error = "another game is already running on data folder " + folder.string() +
                    (pid.empty() ? std::string() : " (process " + pid + ")") +
                    "; close it first, or give this one its own --data-dir";
        }
        return -1;
    }
    // The process id is only a courtesy for the message above; the lock is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) static_cast<void>(::pwrite(fd, pid.data(), pid.size(), 0));
    return fd;
}

// Locks the database file itself for this process: another game that reaches the same file through
// another folder (a hard link, a bind mount) holds another lock file, but not another file. A file
// not there yet is locked once it is made. Gives the descriptor, -1 when there is no file, or -2
// with `error`. The descriptor stays open until the database is closed: SQLite's own locks on the
// file would go with any descriptor of it closed before.
int HoldFile(const fs::path& folder, const fs::path& path, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // What is no regular file is the damage checks' business: it is moved aside.
    if (!fs::is_regular_file(status)) return -1;
    int fd = OpenLockable(folder, path, false, error);
    if (fd < 0) {
        // A hard-linked file is what the lock is for: one name of it may be used, so only a
        // second holder is refused.
        error.clear();
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
        error = "settings database " + path.string() +
                " is already open in another game, reached through another folder (a hard link or a second "
                "mount of the same file); close it first, or give this one a database of its own";
    } else {
        error = "cannot lock settings database " + path.string() + ": " + std::strerror(why);
    }
    return -2;
}

}  // namespace Platform::FolderLock
