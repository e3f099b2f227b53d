#pragma once

#include <string>

namespace Platform {

/// The two font files all text is drawn and measured with. The fonts come from the system
/// (Debian's fonts-dejavu-core), not from the game's assets.
struct SdlFontFiles {
    /// Regular weight, a TrueType file.
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// Bold weight, for labels marked bold.
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace Platform
