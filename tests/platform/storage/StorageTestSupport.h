/*
 * Gives storage tests a private directory on disk, byte-exact file access and a record of what was
 * logged. A test holds a TempFolder and a LogCapture as locals, so both are undone when its scope
 * ends, even after a failed assertion. Only one LogCapture should live at a time, since the log
 * sink it replaces is shared by the whole process.
 */
#pragma once

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace StorageTest {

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
