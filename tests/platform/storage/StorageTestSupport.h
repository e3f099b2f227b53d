#pragma once

#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace StorageTest {

/// A database holding the settings table, opened as the game opens its own: held by one program
/// at a time.
inline Platform::Database::Options SettingsDatabaseOptions() {
    Platform::Database::Options options{{Platform::SqliteSettingsStore::Schema()}};
    options.exclusive = true;
    return options;
}

/// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> serial{0};
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates test programs running in parallel, the serial separates folders
        // within one process.
        std::string name = "velomire-storage-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        if (test != nullptr) name += "-" + std::string(test->name());
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path = std::filesystem::path(testing::TempDir()) / name;
        // Process ids get reused, so a folder left by a crashed run may carry this very name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload does not throw on a filesystem error; an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

/// Collects every log line while alive, instead of printing them.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps this pointer, hence the deleted copies and the reset in the destructor.
        Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view message) {
            lines.emplace_back(level, std::string(message));
        });
    }
    ~LogCapture() { Platform::Log::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::pair<Platform::LogLevel, std::string>> lines;
};

/// A small disk of its own (tmpfs of `bytes`) mounted in a fresh folder, for tests of what a full
/// disk does. Mounting needs root; where it is not allowed, Reason() says why and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        if (::geteuid() != 0) {
            reason = "mounting a small tmpfs needs root";
            return;
        }
        if (::mount("tmpfs", folder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("size=" + std::to_string(bytes)).c_str()) != 0) {
            reason = std::string("mounting a small tmpfs is not allowed here: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallDisk() {
        if (mounted) ::umount2(folder.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    /// Empty when the disk is mounted; else why not, for GTEST_SKIP.
    const std::string& Reason() const { return reason; }
    const std::filesystem::path& Path() const { return folder.Path(); }

    /// Writes `name` on the disk until no byte more fits; gives the bytes written.
    std::size_t Fill(const std::string& name = "filler") const {
        const int fd = ::open((folder.Path() / name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return 0;
        const std::string block(4096, 'x');
        std::size_t written = 0;
        for (std::size_t size : {std::size_t{4096}, std::size_t{512}, std::size_t{1}}) {
            ssize_t wrote = 0;
            while ((wrote = ::write(fd, block.data(), size)) > 0) written += static_cast<std::size_t>(wrote);
        }
        ::close(fd);
        return written;
    }

private:
    TempFolder folder;
    std::string reason;
    bool mounted = false;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace StorageTest
