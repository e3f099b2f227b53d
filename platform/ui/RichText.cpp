/*
 * Splits label text from left to right into recognised tags and single characters, and builds
 * stripping, counting and cutting on that one walk, so all three agree on what shows. Prefix
 * counts first, then walks again while keeping a stack of open tags to close at the cut.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Platform {

namespace {

constexpr std::array<std::string_view, 5> kTagNames{"b", "i", "size", "color", "material"};

struct Tag {
    std::size_t length = 0;
    // Points into the scanned text, which must outlive the tag.
    std::string_view name;
    bool closing = false;
};

/// The tag starting at `at`, or a zero length when the text there is not markup.
Tag ReadTag(std::string_view text, std::size_t at) {
    if (text[at] != '<') return {};
    // An opening bracket in ordinary text may pair with the closing one of a later tag; the body
    // then matches no name, Walk steps one character on and still finds the real tag at its own
    // bracket.
    const std::size_t end = text.find('>', at + 1);
    if (end == std::string_view::npos) return {};
    std::string_view body = text.substr(at + 1, end - at - 1);
    Tag tag;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    const std::size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    if (std::find(kTagNames.begin(), kTagNames.end(), name) == kTagNames.end()) return {};
    // Closing tags and the opening b and i take no value; size, color and material need one.
    const bool takesValue = !tag.closing && name != "b" && name != "i";
    if (takesValue != hasValue) return {};
    // A value tag with nothing after the equals sign stays visible text.
    if (hasValue && equals + 1 == body.size()) return {};
    tag.length = end - at + 1;
    tag.name = name;
    return tag;
}

std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte counts as one character, so Walk still moves forward.
    return 1;
}

/// Calls `visit(piece, isTag, tag)` for each tag and each character of `text`, in order, until it
/// returns false.
template <typename Visit>
void Walk(std::string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Tag tag = ReadTag(text, i);
        if (tag.length > 0) {
            if (!visit(text.substr(i, tag.length), true, tag)) return;
            i += tag.length;
            continue;
        }
        std::size_t length = CodePointLength(static_cast<unsigned char>(text[i]));
        // A sequence cut off by the end of the text is shortened to the bytes left.
        if (i + length > text.size()) length = text.size() - i;
        if (!visit(text.substr(i, length), false, tag)) return;
        i += length;
    }
}

}  // namespace

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Walk(text, [&](std::string_view piece, bool isTag, const Tag&) {
        if (!isTag) out.append(piece);
        return true;
    });
    return out;
}

int RichText::CountVisibleCharacters(std::string_view text) {
    int count = 0;
    Walk(text, [&](std::string_view, bool isTag, const Tag&) {
        if (!isTag) ++count;
        return true;
    });
    return count;
}

std::string RichText::Prefix(std::string_view text, int visibleCount) {
    if (visibleCount <= 0) return {};
    if (visibleCount >= CountVisibleCharacters(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::vector<std::string_view> open;
    int shown = 0;
    Walk(text, [&](std::string_view piece, bool isTag, const Tag& tag) {
        if (!isTag) {
            if (shown == visibleCount) return false;
            out.append(piece);
            ++shown;
            return true;
        }
        // Once the last character is out, only closing tags still belong to it.
        if (shown == visibleCount && !tag.closing) return false;
        out.append(piece);
        if (!tag.closing) {
            open.push_back(tag.name);
        } else {
            // Searching from the innermost tag lets wrongly nested closings still find their
            // match; a closing tag with no partner is copied but leaves the stack as it is.
            for (std::size_t k = open.size(); k-- > 0;) {
                if (open[k] == tag.name) {
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            }
        }
        return true;
    });
    // Innermost first: with b and then i open around "Go!" and a count of 2, the walk stops at the
    // exclamation mark and the endings for i and then b are added.
    for (std::size_t k = open.size(); k-- > 0;) {
        out.append("</");
        out.append(open[k]);
        out.push_back('>');
    }
    return out;
}

}  // namespace Platform
