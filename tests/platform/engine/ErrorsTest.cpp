/*
 * Checks that a refusal or an abort ends with the source file and line of the call that made it.
 * The fixture collects error lines through the log sink, and the tests compare them with the line
 * numbers of their own calls. The abort is tested in a death test, since it ends the process.
 */
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) lines.emplace_back(line);
        });
    }
    // The sink holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { Log::SetSink({}); }

    std::vector<std::string> lines;
};

TEST_F(ErrorsTest, EachRefusalNamesTheFileAndLineThatRefused) {
    // The call must stay on the very next line, because __LINE__ + 1 is the number its message is
    // expected to carry. The same holds for formatLine.
    const unsigned refuseLine = __LINE__ + 1;
    EXPECT_FALSE(Refuse("Wheel 'front'", "the radius must be positive, got -1; it stays 0.5."));
    const unsigned formatLine = __LINE__ + 1;
    Platform::RefuseFormat("Mesh '%s': index %d is out of range; nothing changed.", "road", 7);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Wheel 'front': the radius must be positive, got -1; it stays 0.5. (at "
              "tests/platform/engine/ErrorsTest.cpp:" +
                  std::to_string(refuseLine) + ")");
    EXPECT_EQ(lines[1],
              "Mesh 'road': index 7 is out of range; nothing changed. (at "
              "tests/platform/engine/ErrorsTest.cpp:" +
                  std::to_string(formatLine) + ")");
}

TEST_F(ErrorsTest, ALongFormattedRefusalIsCutBeforeItsPlaceSoThePlaceStays) {
    const std::string long_value(900, 'x');
    RefuseFormat("value %s", long_value.c_str());
    ASSERT_EQ(lines.size(), 1u);
    // The text of 900 characters is shortened, but the place follows it whole, so a long value
    // cannot push out the position.
    EXPECT_NE(lines[0].find("xxx (at tests/platform/engine/ErrorsTest.cpp:"), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 600u);
}

TEST(ErrorsNames, AFileIsNamedAsTheRepositoryNamesIt) {
    EXPECT_EQ(SourceFileName(__FILE__), "tests/platform/engine/ErrorsTest.cpp");
    // A path outside the repository comes back unchanged, and a null pointer gives an empty name.
    EXPECT_EQ(SourceFileName("/elsewhere/x.cpp"), "/elsewhere/x.cpp");
    EXPECT_EQ(SourceFileName(nullptr), "");
}

TEST(ErrorsDeathTest, AnAbortNamesItsPlace) {
    // The expected text is a regular expression, hence the escaped dots and brackets and the open
    // line number.
    EXPECT_DEATH(Abort("the tree lost an object."),
                 "velomire: the tree lost an object\\. \\(at tests/platform/engine/ErrorsTest\\.cpp:[0-9]+\\)");
}

}  // namespace
}  // namespace Platform
