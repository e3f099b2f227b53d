#pragma once

#include <string>
#include <string_view>

namespace Platform {

/// The markup a text label may carry: <b>, <i>, <size=N>, <color=...> and <material=N>, each
/// closed by its </name>. Anything else between angle brackets is ordinary text. Characters are
/// UTF-8 code points, so "é" counts once.
class RichText {
public:
    /// The text as it reads on screen: the markup taken out.
    static std::string StripTags(std::string_view text);
    /// How many characters show on screen.
    static int CountVisibleCharacters(std::string_view text);
    /// The first `visibleCount` characters that show, with the markup around them: tags met on
    /// the way are kept, closing tags right after the last character too, and tags still open at
    /// the cut are closed, so "<b>Go!</b>" cut at 2 is "<b>Go</b>". A count at or beyond the
    /// whole gives the text unchanged; 0 or less gives "".
    static std::string Prefix(std::string_view text, int visibleCount);
};

}  // namespace Platform
