#pragma once

#include <string>
#include <string_view>

namespace TestSupport {

/// An error line without the " (at <file>:<line>)" a refusal ends with, for tests that compare
/// the sentence itself; a line without a place is returned whole.
inline std::string WithoutPlace(std::string_view line) {
    const std::size_t at = line.rfind(" (at ");
    if (at == std::string_view::npos || line.empty() || line.back() != ')') return std::string(line);
    return std::string(line.substr(0, at));
}

}  // namespace TestSupport
