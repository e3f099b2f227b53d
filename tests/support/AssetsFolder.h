#pragma once

#include <filesystem>

namespace TestSupport {

/// The shipped content for tests that read it directly: VELOMIRE_ASSETS when set (ctest sets it),
/// else the source tree's assets/, so a test program finds it from any working folder.
std::filesystem::path AssetsFolder();

}  // namespace TestSupport
