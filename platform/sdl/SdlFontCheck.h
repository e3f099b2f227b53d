#pragma once

#include <string>

namespace Platform {

/// Why text cannot be drawn with the font file `path`, or empty when it can. The file is opened as
/// the window opens its fonts, and a line of the game's letters and digits is measured and drawn
/// with it, so a damaged, empty or truncated file is caught before a window needs it. Needs no
/// window or video driver.
std::string CheckFontFile(const std::string& path);

}  // namespace Platform
