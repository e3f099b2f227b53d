/*
 * Tests the polygon checks and builders with small outlines whose answer can be worked out by
 * hand. The checks on outlines, paths and convex shapes return a Check, which ExpectCheck compares
 * field by field with the row's Expected. CheckBuildable and Decompose explain a refusal in text,
 * so their rows look for a fragment of it. The covering test runs the other way: it takes good
 * concave outlines and compares the areas of the pieces and triangles with the area of the
 * outline.
 */
#include "platform/engine/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Platform::Polygon2D;
using Platform::Vector2;
using Flaw = Polygon2D::Check::Flaw;
using Points = std::vector<Vector2>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Turns a flaw into text so that a failed comparison prints a word and not an enum number. The
// switch has no default; a value outside the listed ones falls through to "?".
const char* Name(Flaw flaw) {
    switch (flaw) {
        case Flaw::None:
            return "None";
        case Flaw::TooFewPoints:
            return "TooFewPoints";
        case Flaw::NotFinite:
            return "NotFinite";
        case Flaw::TooFar:
            return "TooFar";
        case Flaw::ShortEdge:
            return "ShortEdge";
        case Flaw::Crossing:
            return "Crossing";
        case Flaw::NoArea:
            return "NoArea";
        case Flaw::NotConvex:
            return "NotConvex";
        case Flaw::TooMany:
            return "TooMany";
    }
    return "?";
}

// The defaults stand for a good result, so a row ending in {} expects no flaw and -1 for both
// places. A row such as {Flaw::NotFinite, 1} still demands that other stays -1.
struct Expected {
    Flaw flaw = Flaw::None;
    int index = -1;
    int other = -1;
};

// What index means depends on the flaw. For NotFinite and TooFar it is the offending point; for
// ShortEdge it is the point where the edge ends, so a short closing edge reports 0. For Crossing,
// index and other are the two edges, each numbered by its starting point, the lower one first.
void ExpectCheck(const Polygon2D::Check& check, const Expected& want, const std::string& name) {
    EXPECT_EQ(Name(check.flaw), std::string(Name(want.flaw))) << name << ": " << check.Describe();
    EXPECT_EQ(check.index, want.index) << name;
    EXPECT_EQ(check.other, want.other) << name;
    EXPECT_EQ(static_cast<bool>(check), want.flaw == Flaw::None) << name;
}

// Corners start at (radius, 0) and run counter-clockwise. With radius 1 and eight or nine corners
// the sides are well over half a metre, so the short-edge check cannot answer in place of the
// corner limit.
Points Regular(int corners, float radius) {
    Points points;
    for (int i = 0; i < corners; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

// Half the cross product of two sides, without its sign, so the covering test accepts triangles of
// either winding. For (0, 0), (3, 0), (3, 1) the cross product is 3 and the area 1.5.
double TriangleArea(Vector2 a, Vector2 b, Vector2 c) { return 0.5 * std::fabs(Polygon2D::Cross(b - a, c - a)); }

// Each row is the smallest outline one check alone refuses: with that check gone, the outline
// passes or another check answers with another flaw or other edges.
TEST(Polygon2D, CheckOutlineNamesTheFirstFlawAndWhere) {
    struct Case {
        const char* name;
        Points points;
        Expected want;
    };
    // Rows on both sides of a limit pin it down: a coordinate of 10000 passes and 10000.5 does
    // not, while an edge of exactly 5 mm is already too short. In the self-crossing row, edge 0
    // from (0, 0) to (3, 3) meets edge 2 from (3, 0) to (0, 1) at (0.75, 0.75). The sliver's edges
    // are all 1 cm or longer, yet its area is only 0.00000005, so NoArea has to catch it.
    const Case cases[] = {
        {"a square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {}},
        {"a clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {}},
        {"collinear corners along a side", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {}},
        {"a tiny square, 1 cm", {{0, 0}, {0.01f, 0}, {0.01f, 0.01f}, {0, 0.01f}}, {}},
        {"a huge square at the edge of reach", {{9990, 9990}, {10000, 9990}, {10000, 10000}, {9990, 10000}}, {}},
        {"a neck of 4 mm is still one simple outline",
         {{14, 3}, {16, 3}, {15.002f, 4}, {16, 5}, {14, 5}, {14.998f, 4}},
         {}},
        {"two points", {{0, 0}, {1, 0}}, {Flaw::TooFewPoints}},
        {"a point not a number", {{0, 0}, {kNaN, 0}, {1, 1}}, {Flaw::NotFinite, 1}},
        {"a point at infinity", {{0, 0}, {1, 0}, {1, kInfinity}}, {Flaw::NotFinite, 2}},
        {"a point beyond reach", {{0, 0}, {1, 0}, {10000.5f, 1}}, {Flaw::TooFar, 2}},
        {"a point beyond reach below", {{0, -10001}, {1, 0}, {0, 1}}, {Flaw::TooFar, 0}},
        {"an edge of exactly 5 mm", {{0, 0}, {0.005f, 0}, {0, 1}}, {Flaw::ShortEdge, 1}},
        {"a closing edge of 4 mm", {{0, 0}, {1, 0}, {1, 1}, {0, 0.004f}}, {Flaw::ShortEdge, 0}},
        {"self-crossing", {{0, 0}, {3, 3}, {3, 0}, {0, 1}}, {Flaw::Crossing, 0, 2}},
        // Touching, one row for each end that can lie on the other edge.
        {"an edge ends on an earlier edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0}}, {Flaw::Crossing, 0, 2}},
        {"an edge ends on a later edge", {{0, 0}, {2, 4}, {4, 0}, {4, 4}, {0, 4}}, {Flaw::Crossing, 0, 3}},
        {"an edge starts on a later edge", {{0, 0}, {2, 0}, {3, 3}, {4, 0}}, {Flaw::Crossing, 1, 3}},
        {"an edge starts on an earlier edge", {{0, 0}, {4, 0}, {2, 0}, {2, 3}}, {Flaw::Crossing, 0, 2}},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}}, {Flaw::NoArea}},
        {"a tiny sliver", {{0, 0}, {0.01f, 0}, {0.02f, 0.00001f}}, {Flaw::NoArea}},
    };
    for (const Case& c : cases) ExpectCheck(Polygon2D::CheckOutline(c.points), c.want, c.name);
}

TEST(Polygon2D, CheckPathChecksTheClosingEdgeOnlyWhenClosed) {
    struct Case {
        const char* name;
        Points points;
        bool closed;
        Expected want;
    };
    // Closing a path raises the minimum from two points to three and adds the edge from the last
    // point to the first. In the pair of rows with the same points that edge is 1 mm long, so only
    // the closed one fails, at point 0.
    const Case cases[] = {
        {"two points make a road", {{0, 0}, {1, 0}}, false, {}},
        {"one point", {{0, 0}}, false, {Flaw::TooFewPoints}},
        {"two points cannot close", {{0, 0}, {1, 0}}, true, {Flaw::TooFewPoints}},
        {"an open path ending near its start", {{0, 0}, {1, 0}, {0, 0.001f}}, false, {}},
        {"the same path closed", {{0, 0}, {1, 0}, {0, 0.001f}}, true, {Flaw::ShortEdge, 0}},
        {"a repeated point", {{0, 0}, {1, 0}, {1, 0}, {2, 0}}, false, {Flaw::ShortEdge, 2}},
    };
    for (const Case& c : cases) ExpectCheck(Polygon2D::CheckPath(c.points, c.closed), c.want, c.name);
    const Polygon2D::Check few = Polygon2D::CheckPath({{0, 0}}, false);
    EXPECT_EQ(few.value, 1.0f) << "the count is the offending value";
}

TEST(Polygon2D, CheckConvexTakesWhatBox2DTakes) {
    struct Case {
        const char* name;
        Points points;
        Expected want;
    };
    // Either winding is accepted, and eight corners are the most that pass. The arrow fails at (1,
    // 1): the turn there has a cross product of -2, while the corner before it, (2, 0), gives +2.
    // TooMany concerns the whole shape, so its index stays -1.
    const Case cases[] = {
        {"a square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {}},
        {"a clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, {}},
        {"eight corners", Regular(8, 1.0f), {}},
        {"nine corners", Regular(9, 1.0f), {Flaw::TooMany}},
        {"two points", {{0, 0}, {1, 0}}, {Flaw::TooFewPoints}},
        {"a point not a number", {{0, 0}, {1, 0}, {kNaN, 1}}, {Flaw::NotFinite, 2}},
        {"an edge of 4 mm", {{0, 0}, {0.004f, 0}, {0, 1}}, {Flaw::ShortEdge, 1}},
        {"an arrow", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}}, {Flaw::NotConvex}},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}}, {Flaw::NoArea}},
        {"a tiny sliver", {{0, 0}, {0.01f, 0}, {0.02f, 0.00001f}}, {Flaw::NoArea}},
    };
    for (const Case& c : cases) {
        ExpectCheck(Polygon2D::CheckConvex(c.points.data(), static_cast<int>(c.points.size())), c.want, c.name);
    }
    // The temporary vector lives until the end of the full expression, so the pointer from data()
    // is still valid during the call.
    EXPECT_EQ(Polygon2D::CheckConvex(Regular(9, 1.0f).data(), 9).value, 9.0f);
}

TEST(Polygon2D, CheckBuildableRefusesANeckUnder5MillimetresAndTakesAWiderOne) {
    struct Case {
        const char* name;
        Points points;
        bool buildable;
        const char* why;
    };
    // The 4 mm neck is the same outline CheckOutline accepts: 15.002 - 14.998 leaves 0.004 between
    // the two inner corners. It is refused here because of a convex piece, so passing the outline
    // check alone does not make a shape buildable.
    const Case cases[] = {
        {"a neck of 4 mm", {{14, 3}, {16, 3}, {15.002f, 4}, {16, 5}, {14, 5}, {14.998f, 4}}, false, "convex piece"},
        {"a neck of 2 cm", {{14, 3}, {16, 3}, {15.01f, 4}, {16, 5}, {14, 5}, {14.99f, 4}}, true, ""},
        {"an L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, true, ""},
        {"touching", {{0, 0}, {4, 0}, {4, 4}, {2, 0}}, false, "must not touch or cross itself"},
        {"a tiny sliver", {{0, 0}, {0.01f, 0}, {0.02f, 0.00001f}}, false, "no area"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Polygon2D::CheckBuildable(c.points, why), c.buildable) << c.name << ": " << why;
        // Searching for an empty string always succeeds, so this line proves nothing for the
        // buildable rows. The check below covers them by demanding that no reason was written.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        if (c.buildable) {
            EXPECT_EQ(why, "") << c.name;
        }
    }
}

// What the builders make of a good outline covers it exactly: the convex pieces and the drawn
// triangles each add up to the outline's area, and every piece passes the convex check.
TEST(Polygon2D, PiecesAndTrianglesCoverAConcaveOutlineExactly) {
    // The areas can be checked by hand: the L has 3 + 2 = 5. The neck has 4 less two triangles of
    // 0.99, which is 2.02. The last has 12 less a notch of 2 and a dent of 0.5, which is 9.5.
    const Points outlines[] = {
        {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},
        {{14, 3}, {16, 3}, {15.01f, 4}, {16, 5}, {14, 5}, {14.99f, 4}},
        {{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 3}, {0, 3}, {0, 2}, {1, 1.5f}, {0, 1}},
    };
    for (const Points& outline : outlines) {
        const double area = Polygon2D::SignedArea(outline);
        // The outlines must run counter-clockwise, because the sums below are positive and are
        // compared with this signed value.
        ASSERT_GT(area, 0.0);

        std::vector<std::vector<Vector2>> pieces;
        std::string error;
        ASSERT_TRUE(Polygon2D::Decompose(outline, Polygon2D::MaxConvexVertices, pieces, error)) << error;
        ASSERT_GT(pieces.size(), 1u) << "a concave outline needs more than one piece";
        double piecesArea = 0.0;
        for (const auto& piece : pieces) {
            EXPECT_TRUE(Polygon2D::CheckConvex(piece.data(), static_cast<int>(piece.size())));
            EXPECT_GT(Polygon2D::SignedArea(piece), 0.0) << "pieces run counter-clockwise";
            piecesArea += Polygon2D::SignedArea(piece);
        }
        // A gap between pieces would lower the sum and an overlap would raise it; the tolerance
        // leaves room for float rounding.
        EXPECT_NEAR(piecesArea, area, 1e-4);

        std::vector<int> triangles;
        ASSERT_TRUE(Polygon2D::Triangulate(outline, triangles));
        // Triangles come as triples of indices into the outline. A count that is not a multiple of
        // three must stop the test here, since the loop reads i + 1 and i + 2.
        ASSERT_EQ(triangles.size() % 3, 0u);
        double trianglesArea = 0.0;
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            trianglesArea += TriangleArea(outline[static_cast<std::size_t>(triangles[i])],
                                          outline[static_cast<std::size_t>(triangles[i + 1])],
                                          outline[static_cast<std::size_t>(triangles[i + 2])]);
        }
        EXPECT_NEAR(trianglesArea, area, 1e-4);
    }
}

TEST(Polygon2D, DecomposeRefusesWhatNoBodyCanBeMadeOf) {
    struct Case {
        const char* name;
        Points points;
        const char* error;
    };
    // The fragments include the details a reader needs, such as the count of points or the two
    // edges that cross, so rewording those messages breaks these rows.
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 0}}, "at least 3 points, got 2"},
        {"a point not a number", {{0, 0}, {1, kNaN}, {1, 1}}, "not a finite number"},
        {"self-crossing", {{0, 0}, {3, 3}, {3, 0}, {0, 1}}, "edges 0 and 2 of the outline cross"},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "no area"},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Vector2>> pieces;
        std::string error;
        EXPECT_FALSE(Polygon2D::Decompose(c.points, Polygon2D::MaxConvexVertices, pieces, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // A refusal must leave no pieces behind, so a caller cannot build a body from half a
        // result.
        EXPECT_TRUE(pieces.empty()) << c.name;
    }
}

}  // namespace
