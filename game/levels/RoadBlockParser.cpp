/*
 * Reads a RoadBlock or Track document into a RoadBlockPlan and reports problems by field. One
 * Parser serves one document: its readers run in turn, append good entries to the shared plan and
 * skip bad ones, so a single pass can list many problems. Number, end marker and road are read
 * before what depends on them: pieces need the number, size hints need the end, and the seam check
 * needs both road and end. The plan may be partial after a problem, so the public Parse hands it
 * out only when no problem was added.
 */
#include "game/levels/RoadBlockParser.h"

#include "game/levels/BlockKinds.h"
#include "game/levels/ContentLimits.h"

#include "platform/engine/JsonFields.h"
#include "platform/engine/Polygon2D.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Velomire {

namespace {

using nlohmann::json;
using Platform::JsonFields;
using Platform::Polygon2D;
using Platform::Vector2;
using Platform::Vector3;

// Largest height difference in metres between the two points of an end edge that still counts as
// level. It limits the rise, not the slope, so the length of the edge does not matter.
constexpr float LevelTolerance = 1e-5f;
// Distance in metres, 0.1 mm on each axis, within which a surface's end point counts as lying on a
// seam.
constexpr float PointTolerance = 1e-4f;
// Deep enough that a camera looking down at a climb still sees ground, not sky, below the road.
constexpr float FloorBelowLowest = 30.0f;

// Tests each axis by itself, so the accepted area is a square: points 0.00009 m apart on both x
// and y still match, although they are about 0.00013 m apart in a straight line.
bool Near(Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) <= PointTolerance && std::abs(a.y - b.y) <= PointTolerance;
}

// A stream prints up to six significant digits and drops trailing zeros, so messages say 1.5 where
// std::to_string would say 1.500000.
std::string Num(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Builds the path shown in messages. Callers add a dot and nest it, which leads to names such as
// road[2].points[0].
std::string Index(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

/// Walks one document, recording every problem, and fills a BlockPlan.
class Parser {
public:
    // Whether this is a track is stored in the plan itself, where both the readers here and
    // RoadBlockBuilder look it up.
    Parser(Platform::ContentReadContext& c, bool track) : context(c) { plan.isTrack = track; }

    RoadBlockPlan Parse(const json& document) {
        const char* kind = plan.isTrack ? "a Track" : "a RoadBlock";
        if (plan.isTrack) {
            // A track takes the same fields as a block except block, end and sizeHints, which are
            // reported here as unknown.
            Fields(document, "", kind,
                   {"type", "name", "road", "solids", "coins", "speedTriggers", "motorTriggers", "cameraTriggers",
                    "pieces"});
        } else {
            Fields(document, "", kind,
                   {"type", "name", "block", "end", "road", "solids", "coins", "speedTriggers", "motorTriggers",
                    "cameraTriggers", "pieces", "sizeHints"});
        }
        // The name may be left out. It is only checked here and does not go into the plan.
        if (const json* name = Member(document, "name");
            name && (!name->is_string() || name->get<std::string>().empty())) {
            Problem("name", "is not a text (expected the template's name, such as \"RoadBlock4\")");
        }
        // Stays false for a track, which has no end marker, and for a block whose end was refused.
        bool endKnown = false;
        if (!plan.isTrack) {
            ReadBlockNumber(document);
            endKnown = ReadEnd(document);
        }
        const bool roadGood = ReadRoad(document);
        ReadSolids(document);
        ReadCoins(document);
        ReadTriggers(document);
        ReadPieces(document);
        if (!plan.isTrack) {
            // Hints are measured against the end marker's x, so without a good end they are left
            // unread rather than compared with a default value.
            if (endKnown) ReadSizeHints(document);
            // Refused surfaces are not in plan.road, so checking seams after a road problem could
            // claim that no surface starts at the origin when one was merely refused for something
            // else.
            if (roadGood && endKnown) CheckSeams();
        }
        return plan;
    }

private:
    void Problem(const std::string& field, const std::string& what) { context.Problem(field, what); }

    // The limit itself is allowed. A NaN fails the comparison and so counts as out of reach.
    static bool WithinReach(float value) { return std::fabs(value) <= Polygon2D::MaxCoordinate; }
    static std::string Reach() { return "±" + Num(Polygon2D::MaxCoordinate) + " m"; }
    static std::size_t CoinCap() { return static_cast<std::size_t>(ContentLimits::MaxCoinsPerBlock); }

    // Reports the cap once per document; later entries over the cap are dropped in silence, or a
    // list 500 coins too long could add 500 messages. The wanted total comes as text because a
    // count may be too large for an int.
    void TooManyCoins(const std::string& field, const std::string& wanted) {
        if (coinsCapped) return;
        coinsCapped = true;
        Problem(field, "brings the coins to " + wanted + ", over the cap of coins per block (expected at most " +
                           std::to_string(CoinCap()) + ")");
    }

    // The result points into the document and is valid only as long as the document is. A missing
    // key gives nullptr, while a key set to null gives a pointer to a null value, which the
    // caller's type check then judges. On a value that is not an object, find returns end, so the
    // key reads as missing.
    static const json* Member(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Without this check a misspelt optional field would quietly take its default. The entry is
    // still read afterwards, so its other problems show up in the same pass.
    void Fields(const json& object, const std::string& prefix, const char* kind,
                std::initializer_list<const char*> allowed) {
        JsonFields::RejectUnknown(object, context, prefix, allowed, kind);
    }

    // Checks only that the value converts to a float. Callers that need a range, such as those for
    // density or scale, test it afterwards.
    std::optional<float> Number(const json& value, const std::string& field, const std::string& expected) {
        if (std::optional<float> number = JsonFields::ToFloat(value)) return number;
        Problem(field, JsonFields::NumberProblem(value) + " (expected " + expected + ")");
        return std::nullopt;
    }

    /// A number that places something in the block, within reach of the block origin.
    std::optional<float> Coordinate(const json& value, const std::string& field, const std::string& expected) {
        std::optional<float> number = Number(value, field, expected);
        if (number && !WithinReach(*number)) {
            Problem(field, "is " + Num(*number) + ", beyond reach of the block origin (expected " + expected +
                               " within " + Reach() + ")");
            return std::nullopt;
        }
        return number;
    }

    // A missing field and a bad one get different messages, and each gets only one. The coordinate
    // flag adds the reach test; it stays off for values that are not positions, such as a speed
    // multiplier.
    std::optional<float> RequiredNumber(const json& object, const char* key, const std::string& prefix,
                                        const std::string& expected, bool coordinate = false) {
        const json* value = Member(object, key);
        if (!value) {
            Problem(prefix + key, "is missing (expected " + expected + ")");
            return std::nullopt;
        }
        return coordinate ? Coordinate(*value, prefix + key, expected) : Number(*value, prefix + key, expected);
    }

    std::optional<float> RequiredCoordinate(const json& object, const char* key, const std::string& prefix,
                                            const std::string& expected) {
        return RequiredNumber(object, key, prefix, expected, true);
    }

    // Has three outcomes: an absent field gives the fallback, a boolean gives its value, and
    // anything else is reported and gives an empty optional. Callers must therefore test the
    // optional before its value: an empty one means a bad field, not false.
    std::optional<bool> OptionalBool(const json& object, const char* key, const std::string& prefix, bool fallback) {
        const json* value = Member(object, key);
        if (!value) return fallback;
        if (value->is_boolean()) return value->get<bool>();
        Problem(prefix + key, "is not true or false (expected a boolean)");
        return std::nullopt;
    }

    /// [x, y] (or [x, y, z] when `allowZ`), each coordinate a float within reach of the origin.
    std::optional<Vector3> Point(const json& value, const std::string& field, bool allowZ) {
        const char* expected = allowZ ? "[x, y] or [x, y, z] in metres" : "[x, y] in metres";
        // The shape is settled before any value is read. The size limit also keeps the loop below
        // inside the three-entry axes table.
        const bool numbers = value.is_array() && value.size() >= 2 && value.size() <= (allowZ ? 3u : 2u) &&
                             std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
        if (!numbers) {
            Problem(field, std::string("is not a point (expected ") + expected + ")");
            return std::nullopt;
        }
        // With only two numbers given, z keeps the default of Vector3.
        Vector3 point;
        static constexpr const char* axes[] = {"x", "y", "z"};
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::optional<float> c = JsonFields::ToFloat(value[i]);
            // A number that ToFloat refuses and one that is too far away share this message. It
            // prints the JSON text because in the first case there is no float to print.
            if (!c || !WithinReach(*c)) {
                Problem(field, std::string(axes[i]) + " is " + value[i].dump() +
                                   ", beyond reach of the block origin (expected a point within " + Reach() + ")");
                // Stops at the first bad axis, so a point gives at most one message.
                return std::nullopt;
            }
            (i == 0 ? point.x : i == 1 ? point.y : point.z) = *c;
        }
        return point;
    }

    // Refuses a third number instead of dropping it: [1, 2, 3] is reported as not being a point.
    std::optional<Vector2> Point2(const json& value, const std::string& field) {
        if (std::optional<Vector3> p = Point(value, field, false)) return p->XY();
        return std::nullopt;
    }

    std::optional<Vector3> Point23(const json& value, const std::string& field) { return Point(value, field, true); }

    // Returns nullptr both for an absent list and for a value of the wrong type. The second has
    // already been reported, so a caller can just stop. An empty list is returned as it is.
    const json* List(const json& document, const char* key, const std::string& expected) {
        const json* value = Member(document, key);
        if (value && !value->is_array()) {
            Problem(key, "is not a list (expected " + expected + ")");
            return nullptr;
        }
        return value;
    }

    bool Object(const json& value, const std::string& field, const std::string& expected) {
        if (value.is_object()) return true;
        Problem(field, "is not an object (expected " + expected + ")");
        return false;
    }

    // Reads on after a bad point so that each one gets its own message, but returns the list only
    // when every point was good. Leaving one out would change the shape and shift the indexes that
    // later messages name.
    std::optional<std::vector<Vector2>> Points(const json& object, const std::string& prefix, std::size_t minimum,
                                               const std::string& expected) {
        const std::string field = prefix + "points";
        const json* value = Member(object, "points");
        if (!value || !value->is_array()) {
            Problem(field, std::string(value ? "is not a list" : "is missing") + " (expected " + expected + ")");
            return std::nullopt;
        }
        // The minimum is 2 for an open road surface and 3 for a closed outline. Later code relies
        // on it when it indexes the first and last points.
        if (value->size() < minimum) {
            Problem(field, "has " + std::to_string(value->size()) + " point" + (value->size() == 1 ? "" : "s") +
                               " (expected at least " + std::to_string(minimum) + ")");
            return std::nullopt;
        }
        std::vector<Vector2> points;
        bool good = true;
        for (std::size_t i = 0; i < value->size(); ++i) {
            if (auto p = Point2((*value)[i], Index(field, i))) {
                points.push_back(*p);
            } else {
                good = false;
            }
        }
        if (!good) return std::nullopt;
        return points;
    }

    /// Reports the first flaw Polygon2D finds, in the reader's words; true when there is none.
    bool Geometry(const Polygon2D::Check& check, const std::vector<Vector2>& points, const std::string& field) {
        using Flaw = Polygon2D::Check::Flaw;
        switch (check.flaw) {
            case Flaw::None:
                return true;
            case Flaw::ShortEdge:
                // The index names the point where the short edge ends. Index 0 therefore means the
                // closing edge, which runs from the last point back to the first.
                Problem(Index(field, static_cast<std::size_t>(check.index)),
                        "is " + Num(check.value) + " m from " +
                            (check.index == 0 ? "the last point" : "the previous point") +
                            " (expected every edge longer than 0.005 m)");
                return false;
            case Flaw::Crossing:
                Problem(field, "edges " + std::to_string(check.index) + " and " + std::to_string(check.other) +
                                   " cross (expected a simple outline whose edges meet only at shared corners)");
                return false;
            case Flaw::NoArea:
                Problem(field, "encloses no area (expected corners that do not all lie on one line)");
                return false;
            // Covers every flaw without a case of its own, using Polygon2D's description, so an
            // unlisted one still fails and is reported.
            default:
                Problem(field, "has " + std::to_string(points.size()) + " unusable points: " + check.Describe() +
                                   " (expected a simple outline)");
                return false;
        }
    }

    // A road surface passes closed as false, so the jump from its last point back to its first is
    // not tested as an edge.
    bool Edges(const std::vector<Vector2>& points, const std::string& field, bool closed) {
        return Geometry(Polygon2D::CheckPath(points, closed), points, field);
    }

    /// A closed outline the fixture and mesh builders take: simple, with area, and splitting into
    /// convex pieces Box2D accepts.
    bool Outline(const std::vector<Vector2>& points, const std::string& field) {
        // Buildability is tried only on an outline that has passed the geometry check, so a
        // crossing or short edge is reported as such and not as a failed build.
        if (!Geometry(Polygon2D::CheckOutline(points), points, field)) return false;
        std::string why;
        if (!Polygon2D::CheckBuildable(points, why)) {
            Problem(field, "cannot be built: " + why + " (expected an outline without slivers or narrow necks)");
            return false;
        }
        return true;
    }

    // On failure plan.block is left untouched. ReadPieces treats 0 as no known number and then
    // skips the rules that depend on the kind of block.
    void ReadBlockNumber(const json& document) {
        const std::string expected = BlockKinds::Expected();
        const json* value = Member(document, "block");
        if (!value) {
            Problem("block", "is missing (expected " + expected + ")");
        } else if (!value->is_number_integer()) {
            // A value written as 4.0 is refused as well, because the JSON library stores it as a
            // floating-point number.
            Problem("block", "is not a whole number (expected " + expected + ")");
        } else if (const std::optional<int> number = JsonFields::ToInt(*value); !number || !BlockKinds::Find(*number)) {
            Problem("block", value->dump() + " is out of range (expected " + expected + ")");
        } else {
            // The number declared in the condition above is still in scope here, and BlockKinds
            // has a kind for it.
            plan.block = *number;
        }
    }

    bool ReadEnd(const json& document) {
        const json* value = Member(document, "end");
        if (!value) {
            Problem("end", "is missing (expected the end marker [x, y] where the next block starts)");
            return false;
        }
        // Unlike a surface point, the end marker may have a z, so the next block can start at
        // another depth.
        auto end = Point23(*value, "end");
        if (!end) return false;
        // Blocks are chained end to start, so an end at or left of the origin would place the next
        // block on top of this one or behind it.
        if (end->x <= 0.0f) {
            Problem("end", "x is " + Num(end->x) + " (expected the end marker right of the block origin, x above 0)");
            return false;
        }
        plan.end = *end;
        return true;
    }

    bool ReadRoad(const json& document) {
        const json* road = Member(document, "road");
        if (!road || !road->is_array() || road->empty()) {
            Problem("road", std::string(!road              ? "is missing"
                                        : road->is_array() ? "is empty"
                                                           : "is not a list") +
                                " (expected a list of at least one surface {\"points\": [[x, y], ...]})");
            return false;
        }
        // Turns false as soon as one surface is refused, which makes Parse skip the seam check.
        // Good surfaces still go into the plan.
        bool good = true;
        for (std::size_t i = 0; i < road->size(); ++i) {
            const std::string prefix = Index("road", i) + ".";
            const json& entry = (*road)[i];
            if (!Object(entry, Index("road", i), "a surface {\"points\": [[x, y], ...]}")) {
                good = false;
                continue;
            }
            Fields(entry, prefix, "a road surface", {"points", "floor"});
            // ReadSurface stands on the left because && skips its right side once the left is
            // false. The other way round, surfaces after the first bad one would never be read and
            // their problems would go unreported.
            good = ReadSurface(entry, prefix) && good;
        }
        return good;
    }

    // Adds the surface to plan.road only when each test passes. Tests that later steps depend on
    // return at once, while the two level-edge tests only clear a flag, so one pass can report
    // both ends and the floor.
    bool ReadSurface(const json& entry, const std::string& prefix) {
        const std::string field = prefix + "points";
        auto points = Points(entry, prefix, 2, "the surface's points [[x, y], ...] from left to right");
        if (!points) return false;
        for (std::size_t k = 1; k < points->size(); ++k) {
            // An equal x is allowed, so a vertical step from [5, 0] to [5, 1] passes. Only a move
            // back to the left is refused.
            if ((*points)[k].x < (*points)[k - 1].x) {
                Problem(Index(field, k), "x " + Num((*points)[k].x) + " is left of the previous point's x " +
                                             Num((*points)[k - 1].x) + " (expected the surface listed left to right)");
                return false;
            }
        }
        if (!Edges(*points, field, false)) return false;
        // Points made sure there are at least two points. With exactly two, first and last are the
        // same edge, so a sloping one is reported at both ends.
        const Vector2 first = (*points)[1] - (*points)[0];
        const Vector2 last = points->back() - (*points)[points->size() - 2];
        bool good = true;
        // A level end lets neighbouring blocks meet without a kink, and it matches the level ghost
        // vertices that RoadBlockBuilder adds beyond the chain.
        if (std::abs(first.y) > LevelTolerance) {
            Problem(field,
                    "first edge climbs " + Num(first.y) + " m (expected the surface to start with a level edge)");
            good = false;
        }
        if (std::abs(last.y) > LevelTolerance) {
            Problem(field, "last edge climbs " + Num(last.y) + " m (expected the surface to end with a level edge)");
            good = false;
        }
        float lowest = (*points)[0].y;
        for (Vector2 p : *points) lowest = std::min(lowest, p.y);
        // The default floor lies 30 m below the lowest point: a lowest y of -2 gives -32. The max
        // stops it at the reach limit, so a very low surface gets a shallower face rather than
        // coordinates out of range.
        RoadBlockPlan::Surface surface{*points, std::max(lowest - FloorBelowLowest, -Polygon2D::MaxCoordinate)};
        if (const json* floor = Member(entry, "floor")) {
            auto value = Coordinate(*floor, prefix + "floor", "the y where the drawn face stops, below every point");
            if (!value) return false;
            // A floor exactly at the lowest point is refused too, because the face would have no
            // height there.
            if (*value >= lowest) {
                Problem(prefix + "floor", "is " + Num(*value) + ", not below the surface's lowest point " +
                                              Num(lowest) + " (expected a floor below every point)");
                return false;
            }
            surface.floor = *value;
        }
        if (good) {
            // The drawn face is the surface closed through the floor; it must be an outline too.
            std::vector<Vector2> face = surface.points;
            // The surface runs from left to right, so the ring goes on to the bottom right and
            // then the bottom left, and its closing edge climbs back to the first point. A surface
            // from [0, 0] to [10, 0] with its floor at -30 gains (10, -30) and (0, -30).
            face.push_back({surface.points.back().x, surface.floor});
            face.push_back({surface.points.front().x, surface.floor});
            if (const Polygon2D::Check check = Polygon2D::CheckOutline(face); !check) {
                Problem(field, "cannot be drawn down to the floor at " + Num(surface.floor) + ": " + check.Describe() +
                                   " (expected a surface whose face down to the floor is a simple outline)");
                return false;
            }
            plan.road.push_back(std::move(surface));
        }
        return good;
    }

    void ReadSolids(const json& document) {
        const json* solids = List(document, "solids", "a list of outlines {\"points\": [[x, y], ...]}");
        if (!solids) return;
        for (std::size_t i = 0; i < solids->size(); ++i) {
            const std::string prefix = Index("solids", i) + ".";
            const json& entry = (*solids)[i];
            if (!Object(entry, Index("solids", i), "an outline {\"points\": [[x, y], ...]}")) continue;
            Fields(entry, prefix, "a solid", {"points", "road"});
            // A solid counts as road unless the entry says otherwise.
            auto road = OptionalBool(entry, "road", prefix, true);
            auto points = Points(entry, prefix, 3, "the outline's corners [[x, y], ...]");
            // Both fields have been read by now, so a bad flag and bad points in one entry are
            // both reported. The outline check comes last and runs only when both are usable.
            if (!points || !road || !Outline(*points, prefix + "points")) continue;
            plan.solids.push_back({*points, *road});
        }
    }

    std::optional<RoadBlockPlan::Box> ReadBox(const json& entry, const std::string& prefix) {
        auto from = RequiredCoordinate(entry, "from", prefix, "the left edge, block-local x");
        auto to = RequiredCoordinate(entry, "to", prefix, "the right edge, block-local x");
        RoadBlockPlan::Box box;
        // Bottom and top are optional and start from the defaults of Box. A value that is given
        // but bad replaces the default with an empty optional, which the joint test below catches.
        std::optional<float> bottom = box.bottom;
        std::optional<float> top = box.top;
        if (const json* b = Member(entry, "bottom")) bottom = Coordinate(*b, prefix + "bottom", "the lower edge, y");
        if (const json* t = Member(entry, "top")) top = Coordinate(*t, prefix + "top", "the upper edge, y");
        // Tested only after all four edges have been read, so one entry can report several bad
        // edges.
        if (!from || !to || !bottom || !top) return std::nullopt;
        // Reversed edges are kept apart from a box that is merely too narrow: from 3 to 2 stops
        // here, while from 3 to 3.004 passes and fails the width test below.
        if (*to <= *from) {
            Problem(prefix + "to",
                    "is " + Num(*to) + ", not right of from " + Num(*from) + " (expected to above from)");
            return std::nullopt;
        }
        if (*top <= *bottom) {
            Problem(prefix + "top",
                    "is " + Num(*top) + ", not above bottom " + Num(*bottom) + " (expected top above bottom)");
            return std::nullopt;
        }
        // The box becomes a Box2D polygon, which takes no edge of 5 mm or less.
        if (*to - *from <= Polygon2D::MinEdgeLength) {
            Problem(prefix + "to", "is " + Num(*to - *from) + " m right of from (expected a box wider than 0.005 m)");
            return std::nullopt;
        }
        if (*top - *bottom <= Polygon2D::MinEdgeLength) {
            Problem(prefix + "top",
                    "is " + Num(*top - *bottom) + " m above bottom (expected a box taller than 0.005 m)");
            return std::nullopt;
        }
        return RoadBlockPlan::Box{*from, *to, *bottom, *top};
    }

    // The three lists follow one pattern: the box is read before the entry's own value, so
    // problems in both are reported, and the trigger is stored only when both are good. A bad
    // entry does not stop the ones after it.
    void ReadTriggers(const json& document) {
        if (const json* list = List(document, "speedTriggers", "a list of {\"from\", \"to\", \"speedMultiplier\"}")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string prefix = Index("speedTriggers", i) + ".";
                const json& entry = (*list)[i];
                if (!Object(entry, Index("speedTriggers", i), "{\"from\", \"to\", \"speedMultiplier\"}")) continue;
                Fields(entry, prefix, "a speed trigger", {"from", "to", "bottom", "top", "speedMultiplier"});
                auto box = ReadBox(entry, prefix);
                auto multiplier =
                    RequiredNumber(entry, "speedMultiplier", prefix, "the multiplier given to wheels, such as 1.5");
                // Zero is allowed, and there is no upper limit.
                if (multiplier && *multiplier < 0.0f) {
                    Problem(prefix + "speedMultiplier", "is " + Num(*multiplier) + " (expected 0 or more)");
                    continue;
                }
                if (box && multiplier) plan.speedTriggers.push_back({*box, *multiplier});
            }
        }
        if (const json* list = List(document, "motorTriggers", "a list of {\"from\", \"to\", \"useMotor\"}")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string prefix = Index("motorTriggers", i) + ".";
                const json& entry = (*list)[i];
                if (!Object(entry, Index("motorTriggers", i), "{\"from\", \"to\", \"useMotor\"}")) continue;
                Fields(entry, prefix, "a motor trigger", {"from", "to", "bottom", "top", "useMotor"});
                auto box = ReadBox(entry, prefix);
                const json* use = Member(entry, "useMotor");
                // The flag has no default: an entry without useMotor is a problem, unlike a solid
                // without road.
                if (!use || !use->is_boolean()) {
                    Problem(prefix + "useMotor", std::string(use ? "is not true or false" : "is missing") +
                                                     " (expected the motor flag given to wheels, true or false)");
                    continue;
                }
                if (box) plan.motorTriggers.push_back({*box, use->get<bool>()});
            }
        }
        if (const json* list = List(document, "cameraTriggers", "a list of {\"from\", \"to\", \"state\"}")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string prefix = Index("cameraTriggers", i) + ".";
                const json& entry = (*list)[i];
                if (!Object(entry, Index("cameraTriggers", i), "{\"from\", \"to\", \"state\"}")) continue;
                Fields(entry, prefix, "a camera trigger", {"from", "to", "bottom", "top", "state"});
                auto box = ReadBox(entry, prefix);
                const json* state = Member(entry, "state");
                // Only a text that is not empty is required here; the name is not compared with
                // any list of camera framings.
                if (!state || !state->is_string() || state->get<std::string>().empty()) {
                    Problem(prefix + "state", std::string(state ? "is not a name" : "is missing") +
                                                  " (expected the camera framing's name, such as \"jump\")");
                    continue;
                }
                if (box) plan.cameraTriggers.push_back({*box, state->get<std::string>()});
            }
        }
    }

    // An entry is either one point or a row that expands into several. Both kinds are added to the
    // same list in document order and count towards the same cap.
    void ReadCoins(const json& document) {
        const json* coins = List(document, "coins", "a list of points [x, y] and rows {\"from\", \"to\", \"count\"}");
        if (!coins) return;
        for (std::size_t i = 0; i < coins->size(); ++i) {
            const std::string field = Index("coins", i);
            const json& entry = (*coins)[i];
            if (entry.is_array()) {
                auto p = Point23(entry, field);
                // Compares with the coins stored so far: at a cap of N, the point that would
                // become number N + 1 is refused.
                if (p && plan.coins.size() >= CoinCap()) {
                    TooManyCoins(field, std::to_string(plan.coins.size() + 1));
                } else if (p) {
                    plan.coins.push_back(*p);
                }
                continue;
            }
            if (!entry.is_object()) {
                Problem(field,
                        "is neither a point nor a row (expected [x, y] or {\"from\": [x, y], \"to\": [x, y], "
                        "\"count\": n})");
                continue;
            }
            const std::string prefix = field + ".";
            Fields(entry, prefix, "a coin row", {"from", "to", "count"});
            const json* from = Member(entry, "from");
            const json* to = Member(entry, "to");
            const json* count = Member(entry, "count");
            if (!from) Problem(prefix + "from", "is missing (expected the first coin's point [x, y])");
            if (!to) Problem(prefix + "to", "is missing (expected the last coin's point [x, y])");
            // The integer test comes first, so get is not called on a text or a missing value. A
            // row needs at least 2 coins because the spacing below divides by the count minus 1.
            if (!count || !count->is_number_integer() || count->get<long long>() < 2) {
                Problem(prefix + "count", std::string(count ? "is not a whole number of 2 or more" : "is missing") +
                                              " (expected how many coins the row holds, ends included, 2 or more)");
                continue;
            }
            // The missing end was reported above, before the count was checked, so one entry can
            // report both.
            if (!from || !to) continue;
            auto a = Point23(*from, prefix + "from");
            auto b = Point23(*to, prefix + "to");
            if (!a || !b) continue;
            const std::optional<int> n = JsonFields::ToInt(*count);
            // The sum is taken as size_t, so adding a large count does not overflow an int. A row
            // over the cap is dropped whole, before the loop could expand it.
            if (!n || plan.coins.size() + static_cast<std::size_t>(*n) > CoinCap()) {
                TooManyCoins(prefix + "count",
                             n ? std::to_string(plan.coins.size() + static_cast<std::size_t>(*n)) : count->dump());
                continue;
            }
            for (int k = 0; k < *n; ++k) {
                // Both ends are included: a row from [0, 1] to [6, 1] with count 4 uses the
                // fractions 0, 1/3, 2/3 and 1 and puts coins at x 0, 2, 4 and 6.
                plan.coins.push_back(Vector3::Lerp(*a, *b, static_cast<float>(k) / static_cast<float>(*n - 1)));
            }
        }
    }

    void ReadPieces(const json& document) {
        const json* pieces = List(document, "pieces", "a list of loose pieces {\"at\": [x, y], \"size\": [w, h]}");
        // May be null, for instance when the block number was refused, so it is tested before it
        // is used.
        const BlockKinds::Kind* kind = BlockKinds::Find(plan.block);
        const bool carries = plan.isTrack || (kind && kind->carriesPieces);
        // Neither rule below can be judged without a block number, and neither applies to a track,
        // which may carry pieces or leave them out.
        if (!plan.isTrack && plan.block != 0) {
            if (!carries && pieces && !pieces->empty()) {
                Problem("pieces", "block " + std::to_string(plan.block) +
                                      " cannot carry loose pieces (expected pieces only on blocks " +
                                      BlockKinds::PieceCarriers() + ")");
                return;
            }
            if (carries && (!pieces || pieces->empty())) {
                Problem("pieces", "is missing or empty (expected at least one loose piece on block " +
                                      std::to_string(plan.block) + ")");
                return;
            }
        }
        // Pieces are also left unread when the block number was refused, as carries is then false.
        if (!pieces || !carries) return;
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            const std::string prefix = Index("pieces", i) + ".";
            const json& entry = (*pieces)[i];
            if (!Object(entry, Index("pieces", i), "a loose piece {\"at\": [x, y], \"size\": [w, h]}")) continue;
            Fields(entry, prefix, "a piece", {"at", "size", "points", "angle", "density", "road"});
            RoadBlockPlan::Piece piece;
            // Collects the outcome of the fields so that reading goes on after a bad one. The
            // piece is stored only if this is still true at the end.
            bool good = true;
            const json* at = Member(entry, "at");
            if (!at) {
                Problem(prefix + "at", "is missing (expected the piece's position [x, y])");
                good = false;
            } else if (auto p = Point2(*at, prefix + "at")) {
                piece.at = *p;
            } else {
                good = false;
            }
            const json* size = Member(entry, "size");
            const bool hasPoints = Member(entry, "points") != nullptr;
            // The two sides are equal in exactly the two wrong cases, both given or both missing.
            // The rest of the entry is then left unread, since its shape is unclear.
            if ((size != nullptr) == hasPoints) {
                Problem(prefix + "size",
                        std::string(size ? "is given together with points" : "and points are both missing") +
                            " (expected either a box size [w, h] or an outline of points)");
                continue;
            }
            if (size) {
                auto s = Point2(*size, prefix + "size");
                // This also catches zero and negative sides, since the minimum edge length is
                // above 0.
                if (s && (s->x <= Polygon2D::MinEdgeLength || s->y <= Polygon2D::MinEdgeLength)) {
                    Problem(prefix + "size",
                            "is " + Num(s->x) + " by " + Num(s->y) + " m (expected both sides longer than 0.005 m)");
                    good = false;
                } else if (s) {
                    piece.size = *s;
                    const float w = s->x * 0.5f;
                    const float h = s->y * 0.5f;
                    // The corners run anticlockwise around the piece's own centre: size [2, 1]
                    // gives (-1, -0.5), (1, -0.5), (1, 0.5) and (-1, 0.5). They are used to draw
                    // the piece, while its collider is built from size.
                    piece.points = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
                } else {
                    good = false;
                }
            } else {
                auto points = Points(entry, prefix, 3, "the piece's corners [[x, y], ...] relative to at");
                if (points && Outline(*points, prefix + "points")) {
                    // The size branch leaves isBox at its default. Clearing it here makes
                    // RoadBlockBuilder create a polygon collider from points instead of a box.
                    piece.isBox = false;
                    piece.points = *points;
                } else {
                    good = false;
                }
            }
            // Any angle that converts to a float is accepted, and a missing one keeps the default
            // of Piece.
            if (const json* angle = Member(entry, "angle")) {
                auto a = Number(*angle, prefix + "angle", "the piece's rotation in degrees");
                good = good && a.has_value();
                if (a) piece.angle = *a;
            }
            if (const json* density = Member(entry, "density")) {
                auto d = Number(*density, prefix + "density", "mass per area in kg/m², above 0");
                if (d && *d <= 0.0f) {
                    Problem(prefix + "density", "is " + Num(*d) + " (expected mass per area in kg/m², above 0)");
                    // Clearing the optional makes a density of 0 or less count as unreadable in
                    // the next step, so the piece is refused.
                    d.reset();
                }
                good = good && d.has_value();
                if (d) piece.density = *d;
            }
            // Read even when the piece is already refused, so a bad road flag is reported in the
            // same pass.
            auto road = OptionalBool(entry, "road", prefix, true);
            if (!road || !good) continue;
            piece.road = *road;
            plan.pieces.push_back(std::move(piece));
        }
    }

    // Runs only once plan.end is known. A stored zone satisfies 0 <= from < to <= end x, with a
    // scale from 0 to 1.
    void ReadSizeHints(const json& document) {
        const json* hints = List(document, "sizeHints", "a list of zones {\"from\", \"to\", \"scale\"}");
        if (!hints) return;
        for (std::size_t i = 0; i < hints->size(); ++i) {
            const std::string prefix = Index("sizeHints", i) + ".";
            const json& entry = (*hints)[i];
            if (!Object(entry, Index("sizeHints", i), "a zone {\"from\", \"to\", \"scale\"}")) continue;
            Fields(entry, prefix, "a size hint", {"from", "to", "scale"});
            auto from = RequiredCoordinate(entry, "from", prefix, "the zone's start, block-local x");
            auto to = RequiredCoordinate(entry, "to", prefix, "the zone's end, block-local x");
            auto scale = RequiredNumber(entry, "scale", prefix, "the favoured wheel scale, 0 small to 1 big");
            if (!from || !to || !scale) continue;
            // The rules form one chain, so a zone reports only the first one it breaks. With the
            // end at x 20, a zone from 5 to 20 passes, while one from 15 to 21 is refused for its
            // end.
            if (*from < 0.0f) {
                Problem(prefix + "from", "is " + Num(*from) + " (expected 0 or more: the zone lies on the block)");
            } else if (*to > plan.end.x) {
                Problem(prefix + "to", "is " + Num(*to) + ", beyond the end marker's x " + Num(plan.end.x) +
                                           " (expected the zone to lie on the block)");
            } else if (*to <= *from) {
                Problem(prefix + "to",
                        "is " + Num(*to) + ", not right of from " + Num(*from) + " (expected to above from)");
            } else if (*scale < 0.0f || *scale > 1.0f) {
                Problem(prefix + "scale", "is " + Num(*scale) + " (expected a wheel scale from 0 to 1)");
            } else {
                plan.sizeHints.push_back({*from, *to, *scale});
            }
        }
    }

    // The next block's origin is placed at this block's end marker, so the road must touch both
    // points to carry on without a gap. Two different surfaces may do this, one at each end; the
    // check does not ask whether the road between them is continuous, so a block may contain gaps.
    void CheckSeams() {
        // Only x and y are compared, because surface points have no z.
        const Vector2 end = plan.end.XY();
        bool starts = false;
        bool ends = false;
        for (const RoadBlockPlan::Surface& s : plan.road) {
            starts = starts || Near(s.points.front(), {0.0f, 0.0f});
            ends = ends || Near(s.points.back(), end);
        }
        if (!starts)
            Problem("road", "no surface starts at the block origin (expected a surface whose first point is [0, 0])");
        if (!ends) {
            Problem("road", "no surface ends at the end marker [" + Num(end.x) + ", " + Num(end.y) +
                                "] (expected a surface whose last point is the end marker)");
        }
    }

    // Held by reference, so the context must outlive the parser; problems go straight into it.
    Platform::ContentReadContext& context;
    RoadBlockPlan plan;
    bool coinsCapped = false;
};

}  // namespace

std::optional<RoadBlockPlan> RoadBlockParser::Parse(const json& document, Platform::ContentReadContext& context,
                                                    bool track) {
    // The context may already hold problems from earlier reading, so success is judged by whether
    // the count grew and not by whether the list is empty.
    const std::size_t before = context.problems.lines.size();
    Parser parser(context, track);
    RoadBlockPlan plan = parser.Parse(document);
    // A single problem refuses the whole document, even an unknown field in one entry. A plan that
    // is returned has therefore passed every rule above, which RoadBlockBuilder relies on when it
    // looks up the block kind.
    if (context.problems.lines.size() != before) return std::nullopt;
    return plan;
}

}  // namespace Velomire
