/*
 * Checks how the catalogue of looks is read from JSON, starting from the garage file the game
 * ships. One test takes that file as it is and checks its prices and kinds. The others parse it
 * afresh, spoil or extend the copy in memory and read the result, so that each complaint has a
 * single known cause. Both the problem lines and the looks that survive are compared, since a bad
 * look is dropped while the rest of the catalogue still loads.
 */
#include "screens/LookCatalogue.h"

#include "support/AssetsFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

namespace {

using nlohmann::json;
using Velomire::UI::LookCatalogue;
using Velomire::UI::LookKind;

json ShippedFile() {
    std::ifstream in(TestSupport::AssetsFolder() / "garage.json");
    return json::parse(in);
}

struct Read {
    std::unique_ptr<Platform::DataAsset> asset;
    Platform::ContentProblems problems;
    const LookCatalogue& Looks() const { return dynamic_cast<const LookCatalogue&>(*asset); }
};

// The name given to the context is what opens each problem line, which is why the expected texts
// below start with "garage.json: ".
Read ReadJson(const json& document) {
    Read r;
    Platform::ContentReadContext context{"garage.json", r.problems};
    r.asset = LookCatalogue::Read(document, context);
    return r;
}

// Twelve looks or more, each kind in a row of its own, dearer along the row: from a few hundred
// coins to several races' worth (a won race pays some 2000 to 2800).
TEST(LookCatalogueTest, TheShippedLooksReadCleanAndRiseFromAFewHundredToSeveralRacesWorth) {
    Read r = ReadJson(ShippedFile());
    // The message is built only when the check fails, so front() is reached only with a line to
    // show.
    ASSERT_TRUE(r.problems.Empty()) << r.problems.lines.front();
    const auto& looks = r.Looks().looks;
    ASSERT_GE(looks.size(), 12u);
    std::set<LookKind> kinds;
    // Both start at the far end of the range, so the first look replaces them and later ones can
    // only widen the span.
    int cheapest = LookCatalogue::MaxPrice;
    int dearest = 0;
    for (const auto& look : looks) {
        kinds.insert(look.kind);
        cheapest = std::min(cheapest, look.price);
        dearest = std::max(dearest, look.price);
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_LE(cheapest, 500);
    EXPECT_GE(dearest, 3 * 2000);
}

/// One field of the shipped file's first look replaced by `value`, or removed when it is null.
struct BadLook {
    // JSON pointer to the field, counted from the document's root.
    const char* pointer;
    json value;
    // Start of the expected problem line; wording after it is left open.
    const char* expected;
    // Whether the look is left out; a field it does not use leaves it whole.
    bool leftOut = true;
};

class LookCatalogueBadValue : public ::testing::TestWithParam<BadLook> {};

TEST_P(LookCatalogueBadValue, IsOneProblemNamingTheFieldAndABrokenLookIsLeftOut) {
    json document = ShippedFile();
    // Counted before the edit, so adding looks to the shipped file needs no change here.
    const std::size_t shipped = document["looks"].size();
    const json::json_pointer at(GetParam().pointer);
    if (GetParam().value.is_null()) {
        // For "/looks/0/price" the parent is "/looks/0" and the key erased is "price".
        document[at.parent_pointer()].erase(at.back());
    } else {
        // Assigning through a pointer creates a missing key, which is how a tyre look gains a
        // jersey.
        document[at] = GetParam().value;
    }
    Read r = ReadJson(document);
    ASSERT_EQ(r.problems.lines.size(), 1u) << (r.problems.lines.empty() ? "" : r.problems.lines.back());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.problems.lines.front().rfind(GetParam().expected, 0), 0u) << r.problems.lines.front();
    EXPECT_EQ(r.Looks().looks.size(), GetParam().leftOut ? shipped - 1 : shipped);
}

// The "tyre_snow" case edits look 0 but is reported at look 1: the copy that comes later is the
// one refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, LookCatalogueBadValue,
    ::testing::Values(
        BadLook{"/looks/0/price", 0, "garage.json: looks[0].price: is 0"},
        BadLook{"/looks/0/price", 2000000, "garage.json: looks[0].price: is 2000000"},
        BadLook{"/looks/0/price", nullptr, "garage.json: looks[0].price: is missing"},
        BadLook{"/looks/0/id", "Tyre Sand", "garage.json: looks[0].id: is \"Tyre Sand\" (expected 1 to 24"},
        BadLook{"/looks/0/id", std::string(40, 'a'), "garage.json: looks[0].id: is \"aaaaaaaaaaaaaaaaaaaaaaaa...\""},
        BadLook{"/looks/0/id", "tyre_snow", "garage.json: looks[1].id: is \"tyre_snow\", which an earlier look"},
        BadLook{"/looks/0/name", "A VERY LONG CAPTION", "garage.json: looks[0].name: is not 1 to 12"},
        BadLook{"/looks/0/kind", "hat", "garage.json: looks[0].kind: is \"hat\" (expected one of: tyre, frame, rider)"},
        BadLook{"/looks/0/pattern", "zigzag", "garage.json: looks[0].pattern: is \"zigzag\""},
        BadLook{"/looks/0/rubber", "red", "garage.json: looks[0].rubber:"},
        BadLook{"/looks/0/jersey", "#ffffff", "garage.json: looks[0].jersey: is not a field of a tyre look", false}));

TEST(LookCatalogueTest, MoreLooksOfAKindThanARowHoldsAreRefused) {
    json document = ShippedFile();
    json extra = document["looks"][0];
    for (int i = 0; i < LookCatalogue::MaxPerKind; ++i) {
        // A fresh id keeps the duplicate check from refusing the copies before the limit per kind
        // is reached.
        extra["id"] = "tyre_extra" + std::to_string(i);
        document["looks"].push_back(extra);
    }
    Read r = ReadJson(document);
    ASSERT_FALSE(r.problems.Empty());
    EXPECT_NE(r.problems.lines.front().find("of kind \"tyre\" (expected at most 5 of a kind"), std::string::npos)
        << r.problems.lines.front();
    int tyres = 0;
    for (const auto& look : r.Looks().looks) tyres += look.kind == LookKind::Tyre;
    // One shipped tyre plus five copies is already six, so the row must be cut back to exactly the
    // limit.
    EXPECT_EQ(tyres, LookCatalogue::MaxPerKind);
}

}  // namespace
