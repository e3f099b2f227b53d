/*
 * Checks how JsonFields reads typed values from a JSON object and what it reports when a value
 * does not fit. Most tests are tables of ReadCase: ReadOne parses the small document, runs the
 * read and returns the problem lines, and ExpectReads compares them word for word. Because the
 * lines are compared exactly, a change of wording in JsonFields must be made here as well. The
 * remaining tests cover list elements, the abort on a bad index, and the static conversions
 * ToPoint and ToInt.
 */
#include "platform/engine/JsonFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Platform::JsonFields;

// One row of a table test. The read returns true when it succeeded, and where a value matters also
// when that value is the expected one.
struct ReadCase {
    const char* name;
    const char* document;
    std::function<bool(const JsonFields&)> read;
    /// The problem lines the read reports; none means it reads cleanly.
    std::vector<std::string> lines;
};

std::vector<std::string> ReadOne(const ReadCase& c, bool& result) {
    // A new collector for each case, so lines from one read cannot show up in the next.
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"f.json", problems};
    const json document = json::parse(c.document);
    // The file name and the word wheel become the start of each reported path, which is why the
    // expected lines begin with f.json: wheel.
    const JsonFields fields(document, context, "wheel");
    result = c.read(fields);
    return problems.lines;
}

/// Each read succeeds exactly when it reports nothing, and reports the lines its case names.
template <std::size_t N>
void ExpectReads(const ReadCase (&cases)[N]) {
    for (const ReadCase& c : cases) {
        bool result = false;
        const std::vector<std::string> lines = ReadOne(c, result);
        EXPECT_EQ(lines, c.lines) << c.name;
        // Success and an empty report must go together. A read that fails without a line, or
        // reports a line and still returns true, is caught here even if its lines match.
        EXPECT_EQ(result, c.lines.empty()) << c.name;
    }
}

TEST(JsonFields, EachReadTakesWhatItsTypeHoldsAndRefusesTheRestInOneLine) {
    // Targets shared by the cases below, whose lambdas capture them by reference. A case that
    // checks a value does so right after its own read, so what an earlier case left behind does
    // not matter.
    float f = 0.0f;
    int i = 0;
    Platform::Vector3 v;
    // The large numbers probe the conversions: 1e300 is a valid double but a float ends near
    // 3.4e38, and 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer. With a range
    // given, the line names that range; without one it names the limits of the type.
    const ReadCase cases[] = {
        {"a float", R"({"x": 1.5})", [&](const JsonFields& j) { return j.Float("x", f) && f == 1.5f; }, {}},
        {"a double beyond any float",
         R"({"x": 1e300})",
         [&](const JsonFields& j) { return j.Float("x", f); },
         {"f.json: wheel.x: is 1e+300, beyond what a float holds (expected a number such as 1.5)"}},
        {"a float out of its range",
         R"({"x": 11})",
         [&](const JsonFields& j) { return j.Float("x", f, 0.0f, 10.0f); },
         {"f.json: wheel.x: is 11.0 (expected 0.0 to 10.0)"}},
        {"an int", R"({"n": -7})", [&](const JsonFields& j) { return j.Int("n", i) && i == -7; }, {}},
        // 4294967356 is 2^32 + 60: read into 32 bits it would come out as 60.
        {"an int past 32 bits",
         R"({"n": 4294967356})",
         [&](const JsonFields& j) { return j.Int("n", i); },
         {"f.json: wheel.n: is 4294967356, beyond what a whole number field holds (expected -2147483648 to "
          "2147483647)"}},
        {"an int below its range",
         R"({"n": -2})",
         [&](const JsonFields& j) { return j.Int("n", i, -1, 240); },
         {"f.json: wheel.n: is -2 (expected a whole number from -1 to 240)"}},
        {"an int past 64 bits in its range check",
         R"({"n": 18446744073709551615})",
         [&](const JsonFields& j) { return j.Int("n", i, 0, 100); },
         {"f.json: wheel.n: is 18446744073709551615 (expected a whole number from 0 to 100)"}},
        {"a fraction where a whole number belongs",
         R"({"n": 2.5})",
         [&](const JsonFields& j) { return j.Int("n", i, 0, 100); },
         {"f.json: wheel.n: is not a whole number (expected a whole number from 0 to 100)"}},
        {"a point with a coordinate beyond a float",
         R"({"p": [3, 1e300, 0]})",
         [&](const JsonFields& j) { return j.Vec3("p", v); },
         {"f.json: wheel.p: is not three numbers (expected [x, y, z])"}},
        {"a colour channel beyond a float",
         R"({"c": [1, 1e39, 1]})",
         [&](const JsonFields& j) {
             Platform::Color c;
             return j.Colour("c", c);
         },
         {"f.json: wheel.c: is not a colour (expected [r, g, b] or [r, g, b, a] with values 0 to 1, or \"#rrggbb\")"}},
        {"unknown fields",
         R"({"a": 1, "zz": 2, "b": 3})",
         [&](const JsonFields& j) {
             // Only has no result that is used here, so whether it found a stray field is read
             // from the collected problems. The line lists the allowed fields in the order given.
             j.Only({"a", "b"}, "a wheel");
             return j.Context().problems.Empty();
         },
         {"f.json: wheel.zz: is not a field of a wheel (expected one of: a, b)"}},
        {"a list", R"({"l": [1, 2]})", [&](const JsonFields& j) { return j.List("l", "a list of numbers"); }, {}},
        {"no list where one is optional", R"({})", [&](const JsonFields& j) { return !j.List("l", "numbers"); }, {}},
        {"no list where one is required",
         R"({})",
         [&](const JsonFields& j) { return j.List("l", "a list of numbers", true); },
         {"f.json: wheel.l: is missing (expected a list of numbers)"}},
        {"an object where a list belongs",
         R"({"l": {}})",
         [&](const JsonFields& j) { return j.List("l", "a list of numbers"); },
         {"f.json: wheel.l: is not a list (expected a list of numbers)"}},
    };
    ExpectReads(cases);
}

TEST(JsonFields, ReadsThatSayWhatBelongsNameItInEveryLineAndQuoteTheNumberAsWritten) {
    using Range = JsonFields::Range;
    // The text in expected replaces the description passed to the read once the number is out of
    // range: the read says a multiplier, the line says a multiplier of 0 or more. For a missing
    // field or a wrong type the description itself is used.
    const Range nonNegative{.min = 0.0f, .expected = "a multiplier of 0 or more"};
    // Applies to each coordinate by itself, so [1, 250] is refused with a line naming y alone.
    const Range reach{-100.0f, 100.0f, false, "a point within ±100 m"};
    // A default stands in for a missing field, not for a wrong one: {} gives 2.5, but the text "2"
    // is refused in spite of the default. Numbers are quoted from the document, since as a float
    // -4294967298 would print as -4294967296. The int 4294967298 is 2^32 + 2; cut to 32 bits it
    // would be 2 and slip into the range from 2 to 200.
    const ReadCase cases[] = {
        {"a float within its range",
         R"({"x": 1.5})",
         [&](const JsonFields& j) { return j.Float("x", "a multiplier", nonNegative) == 1.5f; },
         {}},
        {"a float below its range, quoted as written",
         R"({"x": -4294967298})",
         [&](const JsonFields& j) { return j.Float("x", "a multiplier", nonNegative).has_value(); },
         {"f.json: wheel.x: is -4294967298 (expected a multiplier of 0 or more)"}},
        {"the bound itself where a number must lie above it",
         R"({"x": 0})",
         [&](const JsonFields& j) { return j.Float("x", "kg above 0", {.min = 0.0f, .aboveMin = true}).has_value(); },
         {"f.json: wheel.x: is 0 (expected kg above 0)"}},
        {"a float left out, with a default",
         R"({})",
         [&](const JsonFields& j) { return j.Float("x", "a multiplier", {}, 2.5f) == 2.5f; },
         {}},
        {"a float left out, without one",
         R"({})",
         [&](const JsonFields& j) { return j.Float("x", "a multiplier").has_value(); },
         {"f.json: wheel.x: is missing (expected a multiplier)"}},
        {"text where a float with a default belongs",
         R"({"x": "2"})",
         [&](const JsonFields& j) { return j.Float("x", "a multiplier", {}, 2.5f).has_value(); },
         {"f.json: wheel.x: is not a number (expected a multiplier)"}},
        {"an int in its range",
         R"({"n": 18})",
         [&](const JsonFields& j) { return j.Int("n", 1, 18, "a block") == 18; },
         {}},
        {"an int past its range",
         R"({"n": 19})",
         [&](const JsonFields& j) { return j.Int("n", 1, 18, "a block number from 1 to 18").has_value(); },
         {"f.json: wheel.n: is 19 (expected a block number from 1 to 18)"}},
        {"an int past 32 bits",
         R"({"n": 4294967298})",
         [&](const JsonFields& j) { return j.Int("n", 2, 200, "a count from 2 to 200").has_value(); },
         {"f.json: wheel.n: is 4294967298 (expected a count from 2 to 200)"}},
        {"a fraction for an int",
         R"({"n": 2.0})",
         [&](const JsonFields& j) { return j.Int("n", 2, 200, "a count from 2 to 200").has_value(); },
         {"f.json: wheel.n: is not a whole number (expected a count from 2 to 200)"}},
        {"a flag left out, with a default",
         R"({})",
         [&](const JsonFields& j) { return j.Bool("b", "the motor flag", true) == true; },
         {}},
        {"a flag as a number",
         R"({"b": 1})",
         [&](const JsonFields& j) { return j.Bool("b", "the motor flag, true or false", true).has_value(); },
         {"f.json: wheel.b: is not true or false (expected the motor flag, true or false)"}},
        {"a name", R"({"s": "jump"})", [&](const JsonFields& j) { return j.Name("s", "a framing") == "jump"; }, {}},
        {"an empty name",
         R"({"s": ""})",
         [&](const JsonFields& j) { return j.Name("s", "the framing's name").has_value(); },
         {"f.json: wheel.s: is not a name (expected the framing's name)"}},
        {"a point without z where z may be left out",
         R"({"p": [1, 2]})",
         [&](const JsonFields& j) { return j.Point("p", true, "the end", reach) == Platform::Vector3(1, 2, 0); },
         {}},
        {"a point with z where none belongs",
         R"({"p": [1, 2, 3]})",
         [&](const JsonFields& j) { return j.Point("p", false, "the end", reach).has_value(); },
         {"f.json: wheel.p: is not a point (expected [x, y] in metres)"}},
        {"a point out of reach",
         R"({"p": [1, 250]})",
         [&](const JsonFields& j) { return j.Point("p", false, "the end", reach).has_value(); },
         {"f.json: wheel.p: y is 250 (expected a point within ±100 m)"}},
        {"a point beyond a float",
         R"({"p": [1e300, 0]})",
         [&](const JsonFields& j) { return j.Point("p", false, "the end", reach).has_value(); },
         {"f.json: wheel.p: x is 1e+300, beyond what a float holds (expected a point within ±100 m)"}},
        {"a point left out",
         R"({})",
         [&](const JsonFields& j) { return j.Point("p", true, "the end marker [x, y]").has_value(); },
         {"f.json: wheel.p: is missing (expected the end marker [x, y])"}},
        {"points",
         R"({"l": [[0, 0], [1, 0]]})",
         [&](const JsonFields& j) {
             // An optional equals a plain value only if it holds one, so a refused read makes this
             // comparison false. The reads above that compare with == rely on the same rule.
             return j.Points("l", 2, "corners") == std::vector<Platform::Vector2>{{0, 0}, {1, 0}};
         },
         {}},
        {"too few points",
         R"({"l": [[0, 0]]})",
         [&](const JsonFields& j) { return j.Points("l", 2, "corners").has_value(); },
         {"f.json: wheel.l: has 1 point (expected at least 2)"}},
        {"every bad point, each in its own line",
         R"({"l": [[0, 0, 0], [1, 0], [500, 0]]})",
         [&](const JsonFields& j) { return j.Points("l", 2, "corners", reach).has_value(); },
         {"f.json: wheel.l[0]: is not a point (expected [x, y] in metres)",
          "f.json: wheel.l[2]: x is 500 (expected a point within ±100 m)"}},
        {"an object where points belong",
         R"({"l": {}})",
         [&](const JsonFields& j) { return j.Points("l", 2, "corners [[x, y], ...]").has_value(); },
         {"f.json: wheel.l: is not a list (expected corners [[x, y], ...])"}},
    };
    // A bad list is reported point by point, so one read may give several lines; the order of the
    // lines counts in the comparison.
    ExpectReads(cases);
}

TEST(JsonFields, ElementsOfAListAreNamedByTheirPlaceInIt) {
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"f.json", problems};
    // The elements are of mixed kinds on purpose: an object with a wrong field, a number, a good
    // point, a bad point, and 2^32 + 1.
    const json document = json::parse(R"({"l": [{"x": "a"}, 3, [1, 2], [1, "b"], 4294967297]})");
    const JsonFields fields(document, context, "wheel");
    ASSERT_TRUE(fields.List("l", "things"));

    // The result is a reader for the element that carries its path along, so the bad x inside it
    // is reported as wheel.l[0].x.
    const std::optional<JsonFields> first = fields.ObjectAt("l", 0, "a thing {\"x\"}");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Float("x", "a width"));
    EXPECT_FALSE(fields.ObjectAt("l", 1, "a thing {\"x\"}"));
    // The point has two coordinates, so z comes out as 0.
    EXPECT_EQ(fields.PointAt("l", 2, false), Platform::Vector3(1, 2, 0));
    EXPECT_FALSE(fields.PointAt("l", 3, false));
    // Element 1 was refused as an object above but is a proper number. A refusal does not mark the
    // element, and it can be read again as another type.
    EXPECT_EQ(fields.IntAt("l", 1, 1, 18, "a block number"), 3);
    // Cut to 32 bits, 4294967297 would be 1 and pass as a block number, so the range has to be
    // checked on the full value.
    EXPECT_FALSE(fields.IntAt("l", 4, 1, 18, "a block number from 1 to 18"));
    EXPECT_FALSE(fields.IntAt("l", 2, 1, 18, "a block number from 1 to 18"));
    // Lets the caller add a finding of its own about an element, with the same path in front as
    // the built-in ones.
    fields.Problem("l", 2, "is a point too many");
    // In the order of the calls, not of the list: element 4 was read before element 2, so its line
    // comes first.
    const std::vector<std::string> expected{
        "f.json: wheel.l[0].x: is not a number (expected a width)",
        "f.json: wheel.l[1]: is not an object (expected a thing {\"x\"})",
        "f.json: wheel.l[3]: is not a point (expected [x, y] in metres)",
        "f.json: wheel.l[4]: is 4294967297 (expected a block number from 1 to 18)",
        "f.json: wheel.l[2]: is not a whole number (expected a block number from 1 to 18)",
        "f.json: wheel.l[2]: is a point too many",
    };
    EXPECT_EQ(problems.lines, expected);
}

TEST(JsonFieldsDeathTest, AnElementReadPastTheEndOfItsListAborts) {
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"f.json", problems};
    const json document = json::parse(R"({"l": [1]})");
    // No path is given here, so the message speaks of l and not of wheel.l.
    const JsonFields fields(document, context);
    // The list holds one element, so index 1 is just past the end. That is a mistake of the
    // calling code and not of the content, hence an abort and not a problem line.
    EXPECT_DEATH(fields.PointAt("l", 1, false), "element 1 of l was read, but the list does not hold it");
}

TEST(JsonFields, PointsAndNumbersOfArrayElementsKeepToWhatAFloatHolds) {
    struct Case {
        const char* value;
        bool allowZ;
        bool isPoint;
    };
    // The largest float is about 3.4028e38, so 3.4e38 still fits and 3.5e38 does not. A third
    // coordinate is accepted only with allowZ, and fewer than two make no point in either case.
    const Case cases[] = {
        {"[1, 2]", false, true},
        {"[1, 2, 3]", false, false},
        {"[1, 2, 3]", true, true},
        {"[1]", true, false},
        {"[1, \"2\"]", true, false},
        {"[3, 1e300]", true, false},
        {"[3.4e38, -3.4e38]", false, true},
        {"[3.5e38, 0]", false, false},
        {"{\"x\": 1}", true, false},
    };
    for (const Case& c : cases) {
        // 9 appears in none of the documents, so a changed coordinate shows that ToPoint wrote to
        // it.
        Platform::Vector3 out{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(JsonFields::ToPoint(json::parse(c.value), c.allowZ, out), c.isPoint) << c.value;
        if (!c.isPoint) {
            // In [3, 1e300] the first coordinate is good and the second is not. The target must
            // still be untouched, so nothing may be stored until all coordinates have been
            // accepted.
            EXPECT_EQ(out, Platform::Vector3(9.0f, 9.0f, 9.0f)) << c.value << " left alone";
        }
    }
    // The last values that fit at both ends are accepted, and one more than the largest gives no
    // value instead of wrapping round.
    EXPECT_EQ(JsonFields::ToInt(json(2147483647)), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would be of
    // a wider type.
    EXPECT_EQ(JsonFields::ToInt(json(-2147483648LL)), -2147483647 - 1);
    EXPECT_FALSE(JsonFields::ToInt(json(2147483648LL)));
    EXPECT_FALSE(JsonFields::ToInt(json(4294967356ULL)));
    // A number stored as floating point is refused even if it is whole, matching the case of 2.0
    // for an int above.
    EXPECT_FALSE(JsonFields::ToInt(json(1.0)));
}

}  // namespace
