/*
 * Checks the rich text helpers against tables of cases: what is left once markup is stripped, how
 * many characters count as visible, and what a cut prefix looks like. Each row runs under a
 * SCOPED_TRACE, so a failure names its text and the other rows still run.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform {
namespace {

TEST(RichText, MarkupIsLeftOutOfWhatShows) {
    struct Case {
        const char* text;
        const char* visible;
        int count;
    };
    const Case cases[] = {
        {"Go!", "Go!", 3},
        {"<b>Go!</b>", "Go!", 3},
        {"<color=#FFD700>x</color> 12", "x 12", 4},
        {"<size=80><i>big</i></size>", "big", 3},
        {"3 < 4 > 2", "3 < 4 > 2", 9},     // angle brackets that are no markup
        {"<3 hearts>", "<3 hearts>", 10},  // an unknown tag is text
        {"<b=1>x</b>", "<b=1>x", 6},       // b takes no value, so only the closing tag is markup
        {"<color=>x", "<color=>x", 9},     // color needs one
        {"<b", "<b", 2},
        {"d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0", 4},  // UTF-8: each accented letter counts once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RichText::StripTags(c.text), c.visible);
        EXPECT_EQ(RichText::CountVisibleCharacters(c.text), c.count);
    }
}

TEST(RichText, APrefixKeepsItsMarkupAndClosesWhatIsOpen) {
    struct Case {
        const char* text;
        int count;
        const char* prefix;
    };
    // The count is in visible characters, not bytes or tags. Cutting "<b><i>ab</i>c</b>" at 1
    // keeps both opening tags and the a, then closes i before b. A tag that opens right at the cut
    // is left out, and a count past the end gives the whole text.
    const Case cases[] = {
        {"<b>Go!</b>", 0, ""},
        {"<b>Go!</b>", 1, "<b>G</b>"},
        {"<b>Go!</b>", 2, "<b>Go</b>"},
        {"<b>Go!</b>", 3, "<b>Go!</b>"},
        {"<b>Go!</b>", 9, "<b>Go!</b>"},
        {"ab<b>cd</b>", 2, "ab"},
        {"<b>ab</b>cd", 2, "<b>ab</b>"},
        {"<b><i>ab</i>c</b>", 1, "<b><i>a</i></b>"},
        {"<color=red>x</color><size=50>yz</size>", 2, "<color=red>x</color><size=50>y</size>"},
        {"d\xC3\xA9j\xC3\xA0", 2, "d\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " cut at " + std::to_string(c.count));
        EXPECT_EQ(RichText::Prefix(c.text, c.count), c.prefix);
    }
}

}  // namespace
}  // namespace Platform
