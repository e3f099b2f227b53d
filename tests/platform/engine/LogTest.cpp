/*
 * Feeds hostile and oversized text through the escaping and cutting helpers, then through the log
 * itself. The helpers are compared on their return values first. The log is then heard through a
 * sink writing into a local vector and through captured stderr, so the sink has to be reset before
 * that vector goes.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

TEST(LogTest, ControlCharactersAndBytesThatAreNotUtf8AreShownEscaped) {
    struct Case {
        std::string text;
        std::string printable;
    };
    // The nul row passes its length, 3 + 1 + 4 = 8, because a plain literal would end at the \0.
    // The C1 literal is split because \x9b would otherwise swallow the 2 as another hex digit.
    const std::vector<Case> cases = {
        {"plain line", "plain line"},
        {"red \x1b[31mkey\x1b[0m", "red \\x1b[31mkey\\x1b[0m"},
        {"two\r\nlines\tand a tab", "two\\r\\nlines\\tand a tab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"C1 csi \xc2\x9b"
         "2J",
         "C1 csi \\u009b2J"},
        {"stray \xff byte, cut \xe2\x82", "stray \\xff byte, cut \\xe2\\x82"},
        {"kept: caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\xb2", "kept: caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\xb2"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"a backslash \\ stays", "a backslash \\ stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.text), c.printable);
        EXPECT_EQ(PrintableLine(c.text), c.printable);
    }
}

TEST(LogTest, AQuotedValueIsCutWithItsLengthAndItsQuotesEscaped) {
    EXPECT_EQ(Quoted("smart"), "'smart'");
    EXPECT_EQ(Quoted("it's \\ \n"), "'it\\'s \\\\ \\n'");
    EXPECT_EQ(Quoted("say \"hi\"", '"'), "\"say \\\"hi\\\"\"");
    const std::string key(3u << 20, 'k');
    const std::string quoted = Quoted(key, '"');
    EXPECT_EQ(quoted, "\"" + std::string(kMaxQuotedCharacters, 'k') + "...\" (3145728 characters)");
    EXPECT_EQ(Clipped(key), std::string(kMaxQuotedCharacters, 'k') + "... (3145728 characters)");
    // Characters, not bytes: a cut never splits one.
    const std::string wheels = [] {
        std::string s;
        for (std::size_t i = 0; i < kMaxQuotedCharacters + 1; ++i) s += "\xc3\xa9";
        return s;
    }();
    // Each character here takes two bytes, hence the doubled substr length; the count of 201 is
    // the limit plus one.
    EXPECT_EQ(Clipped(wheels), wheels.substr(0, 2 * kMaxQuotedCharacters) + "... (201 characters)");
}

TEST(LogTest, EveryLineReachesTheSinkAndTheConsoleAsOnePrintableLine) {
    std::vector<std::string> lines;
    Log::SetSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Log::Error("folder \x1b]0;owned\x07 named\nvelomire: error: forged");
    Log::Warning(std::string(5000, 'w'));
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 2u);
    // The sink gets the message without the console's prefix; the "velomire: error:" here is
    // message text, held on the same line by the escaped newline.
    EXPECT_EQ(lines[0], "folder \\x1b]0;owned\\x07 named\\nvelomire: error: forged");
    EXPECT_EQ(lines[1], std::string(kMaxLineCharacters, 'w') + "... (5000 characters in all)");

    testing::internal::CaptureStderr();
    Log::Error("one\ntwo");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "velomire: error: one\\ntwo\n");
}

}  // namespace
}  // namespace Platform
