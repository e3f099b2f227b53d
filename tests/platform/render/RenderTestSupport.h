/*
 * Gives the render tests two checks that say why they failed: one over logged errors, one over
 * vectors. Both return an AssertionResult, so EXPECT_TRUE prints their message. ErrorLog takes
 * over the log's sink for its lifetime, so create it just before the call under test and let one
 * end before the next begins.
 */
#pragma once

#include "platform/engine/Log.h"
#include "platform/engine/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::RenderTesting {

/// Collects the error lines written while it lives.
class ErrorLog {
public:
    ErrorLog() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            // The line arrives as a view, so its text is copied into a string that outlasts the
            // call.
            if (level == LogLevel::Error) lines.emplace_back(line);
        });
    }
    ~ErrorLog() { Log::SetSink({}); }
    // The sink holds this object's address and the destructor clears it, so a copy going away
    // would silence the original.
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    /// True when exactly one error was written and it contains every fragment.
    ::testing::AssertionResult OneErrorMentioning(std::initializer_list<std::string_view> fragments) const {
        // Also guards the front() calls below, which need a line to exist.
        if (lines.size() != 1) {
            return ::testing::AssertionFailure() << "expected one error line, got " << lines.size();
        }
        for (std::string_view f : fragments) {
            if (lines.front().find(f) == std::string::npos) {
                return ::testing::AssertionFailure() << "error \"" << lines.front() << "\" lacks \"" << f << "\"";
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> lines;
};

// The tolerance applies to each axis separately, not to the distance; a NaN on any axis fails the
// comparison.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    const Vector3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << tolerance << " of (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

}  // namespace Platform::RenderTesting
