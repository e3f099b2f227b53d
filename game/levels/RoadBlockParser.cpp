/*
 * Checks a road template's JSON and turns it into a RoadBlockPlan. RoadBlockParser::Parse makes
 * one Parser per document; its readers report problems on the context and add what passed to the
 * shared plan. Readers go on after a problem where they can, so one run can report several, and
 * the plan is handed out only if the run added no problem line. Order matters: the block number
 * must be read before the pieces, and the end marker and road before the size hints and seam
 * checks that lean on them. Tracks skip the block number, end marker, size hints and seams.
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

// How far in y the first and last edge of a surface may rise or fall and still count as level, in
// metres. RoadBlockBuilder carries each chain on level past both ends, so a real slope there would
// leave a kink.
constexpr float LevelTolerance = 1e-5f;
constexpr float PointTolerance = 1e-4f;
// Deep enough that a camera looking down at a climb still sees ground, not sky, below the road.
constexpr float FloorBelowLowest = 30.0f;

// Compares each axis by itself, so the accepted area is a square around b. Against (20, 3), the
// point (20.00005, 3) is near and (20.001, 3) is not.
bool Near(Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) <= PointTolerance && std::abs(a.y - b.y) <= PointTolerance;
}

// Writes a number for a problem line with the stream's default six significant digits, so
// 0.3333333 becomes 0.333333. Nothing is computed from the text, but two values that differ very
// slightly can print alike.
std::string Num(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

/// Walks one document, recording every problem, and fills a BlockPlan.
class Parser {
public:
    // The track flag is set before anything is read, since the allowed fields, the piece rules and
    // the closing checks all branch on it.
    Parser(Platform::ContentReadContext& c, bool track) : context(c) { plan.isTrack = track; }

    // Returns the plan whether or not problems came up, so the caller has to compare the problem
    // count before using it.
    RoadBlockPlan Parse(const json& document) {
        const JsonFields fields(document, context);
        const char* kind = plan.isTrack ? "a Track" : "a RoadBlock";
        if (plan.isTrack) {
            fields.Only({"type", "name", "road", "solids", "coins", "speedTriggers", "motorTriggers", "cameraTriggers",
                         "pieces"},
                        kind);
        } else {
            fields.Only({"type", "name", "block", "end", "road", "solids", "coins", "speedTriggers", "motorTriggers",
                         "cameraTriggers", "pieces", "sizeHints"},
                        kind);
        }
        if (fields.Has("name")) fields.Name("name", "the template's name, such as \"RoadBlock4\"");
        // Stays false for a track and for a block whose end was refused; the size hints and seams
        // are then left unchecked, since plan.end would not hold a value from the file.
        bool endKnown = false;
        if (!plan.isTrack) {
            if (const std::optional<int> block =
                    fields.Int("block", BlockKinds::First, BlockKinds::Last, BlockKinds::Expected())) {
                plan.block = *block;
            }
            endKnown = ReadEnd(fields);
        }
        const bool roadGood = ReadRoad(fields);
        ReadSolids(fields);
        ReadCoins(fields);
        ReadTriggers(fields);
        ReadPieces(fields);
        if (!plan.isTrack) {
            // A size hint is bounded by the end marker, and the seams need both marker and road.
            // Seams are skipped after any bad surface, because the surface that was dropped may be
            // the very one that reaches the origin or the marker, and a second complaint would
            // mislead.
            if (endKnown) ReadSizeHints(fields);
            if (roadGood && endKnown) CheckSeams(fields);
        }
        return plan;
    }

private:
    static std::size_t CoinCap() { return static_cast<std::size_t>(ContentLimits::MaxCoinsPerBlock); }

    /// The bounds of what places something in the block: within reach of the block origin.
    static JsonFields::Range Reach(const std::string& what) {
        static const std::string reach = "within ±" + Num(Polygon2D::MaxCoordinate) + " m of the block origin";
        return {-Polygon2D::MaxCoordinate, Polygon2D::MaxCoordinate, false, what + " " + reach};
    }

    /// Each coordinate of a point in the block keeps within reach of the block origin.
    static const JsonFields::Range& PointReach() {
        // Built on the first call and kept, so the reference handed out stays valid and the text
        // is not put together again for every point.
        static const JsonFields::Range reach = Reach("a point");
        return reach;
    }

    /// A number that places something in the block; one left out reads as `fallback` when given.
    static std::optional<float> Coordinate(const JsonFields& fields, const char* field, const std::string& expected,
                                           std::optional<float> fallback = std::nullopt) {
        return fields.Float(field, expected, Reach(expected), fallback);
    }

    /// The problem of a coin over the cap, said once a file: "brings the coins to 201, ...".
    std::optional<std::string> OverCap(std::size_t wanted) {
        // One line is enough to fail the document, so a file with hundreds of surplus coins does
        // not flood the report. Callers get nothing back after the first time and still leave the
        // coins out.
        if (coinsCapped) return std::nullopt;
        coinsCapped = true;
        return "brings the coins to " + std::to_string(wanted) +
               ", over the cap of coins per block (expected at most " + std::to_string(CoinCap()) + ")";
    }

    /// Reports the first flaw Polygon2D finds, in the reader's words; true when there is none.
    bool Geometry(const Polygon2D::Check& check, const std::vector<Vector2>& points, const JsonFields& fields,
                  const char* field) {
        using Flaw = Polygon2D::Check::Flaw;
        switch (check.flaw) {
            case Flaw::None:
                return true;
            case Flaw::ShortEdge:
                // Index 0 stands for the edge that closes the outline, so its neighbour is the
                // last point rather than a previous one.
                fields.Problem(field, static_cast<std::size_t>(check.index),
                               "is " + Num(check.value) + " m from " +
                                   (check.index == 0 ? "the last point" : "the previous point") +
                                   " (expected every edge longer than 0.005 m)");
                return false;
            case Flaw::Crossing:
                fields.Problem(field, "edges " + std::to_string(check.index) + " and " + std::to_string(check.other) +
                                          " cross (expected a simple outline whose edges meet only at shared corners)");
                return false;
            case Flaw::NoArea:
                fields.Problem(field, "encloses no area (expected corners that do not all lie on one line)");
                return false;
            default:
                fields.Problem(field, "has " + std::to_string(points.size()) + " unusable points: " + check.Describe() +
                                          " (expected a simple outline)");
                return false;
        }
    }

    /// A closed outline the fixture and mesh builders take: simple, with area, and splitting into
    /// convex pieces Box2D accepts.
    bool Outline(const std::vector<Vector2>& points, const JsonFields& fields, const char* field) {
        if (!Geometry(Polygon2D::CheckOutline(points), points, fields, field)) return false;
        std::string why;
        // The split into convex pieces is tried only on an outline that passed the simpler checks,
        // and why supplies the reason for the problem line when it fails.
        if (!Polygon2D::CheckBuildable(points, why)) {
            fields.Problem(field, "cannot be built: " + why + " (expected an outline without slivers or narrow necks)");
            return false;
        }
        return true;
    }

    /// Reads each entry of `list`, the list `field`, that is an object, once its fields are checked
    /// against `allowed`; false when an entry was not one.
    template <typename Read>
    static bool ReadEntries(const JsonFields& fields, const char* field, const json& list, const std::string& expected,
                            const char* kind, std::initializer_list<const char*> allowed, Read read) {
        // An entry that is not an object is passed over and the rest are still read. ReadRoad is
        // the one caller that uses the result, to tell whether a surface was lost; the others rely
        // on the problem count.
        bool objects = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::optional<JsonFields> entry = fields.ObjectAt(field, i, expected);
            if (!entry) {
                objects = false;
                continue;
            }
            entry->Only(allowed, kind);
            read(*entry);
        }
        return objects;
    }

    bool ReadEnd(const JsonFields& fields) {
        const std::optional<Vector3> end =
            fields.Point("end", true, "the end marker [x, y] where the next block starts", PointReach());
        if (!end) return false;
        // The end must lie ahead of the origin, or chained blocks would not advance: at x 0 the
        // next block would start straight above, below or on this one's start. plan.end is written
        // only after this test.
        if (end->x <= 0.0f) {
            fields.Problem("end",
                           "x is " + Num(end->x) + " (expected the end marker right of the block origin, x above 0)");
            return false;
        }
        plan.end = *end;
        return true;
    }

    bool ReadRoad(const JsonFields& fields) {
        const char* expected = "a list of at least one surface {\"points\": [[x, y], ...]}";
        const json* road = fields.List("road", expected, true);
        if (!road) return false;
        if (road->empty()) {
            fields.Problem("road", std::string("is empty (expected ") + expected + ")");
            return false;
        }
        bool good = true;
        // ReadSurface comes first in the && so that it runs for every entry; with good in front,
        // the surfaces after a bad one would go unreported.
        const bool objects =
            ReadEntries(fields, "road", *road, "a surface {\"points\": [[x, y], ...]}", "a road surface",
                        {"points", "floor"}, [&](const JsonFields& entry) { good = ReadSurface(entry) && good; });
        return objects && good;
    }

    bool ReadSurface(const JsonFields& entry) {
        auto points = entry.Points("points", 2, "the surface's points [[x, y], ...] from left to right", PointReach());
        if (!points) return false;
        // Equal x passes this test, which leaves room for a vertical step: x 0, 5, 5, 10 gets
        // through, while 0, 5, 4, 10 stops at index 2.
        for (std::size_t k = 1; k < points->size(); ++k) {
            if ((*points)[k].x < (*points)[k - 1].x) {
                entry.Problem("points", k,
                              "x " + Num((*points)[k].x) + " is left of the previous point's x " +
                                  Num((*points)[k - 1].x) + " (expected the surface listed left to right)");
                return false;
            }
        }
        if (!Geometry(Polygon2D::CheckPath(*points, false), *points, entry, "points")) return false;
        // Both end edges are tested before giving up, and the floor after them, so one run can
        // report all three.
        const Vector2 first = (*points)[1] - (*points)[0];
        const Vector2 last = points->back() - (*points)[points->size() - 2];
        bool good = true;
        if (std::abs(first.y) > LevelTolerance) {
            entry.Problem("points",
                          "first edge climbs " + Num(first.y) + " m (expected the surface to start with a level edge)");
            good = false;
        }
        if (std::abs(last.y) > LevelTolerance) {
            entry.Problem("points",
                          "last edge climbs " + Num(last.y) + " m (expected the surface to end with a level edge)");
            good = false;
        }
        float lowest = (*points)[0].y;
        for (Vector2 p : *points) lowest = std::min(lowest, p.y);
        // Without a floor field the face reaches 30 m under the lowest point, so a lowest y of -4
        // gives -34. The max keeps that default from going beyond the reach that every point has
        // to keep.
        RoadBlockPlan::Surface surface{*points, std::max(lowest - FloorBelowLowest, -Polygon2D::MaxCoordinate)};
        if (entry.Has("floor")) {
            const std::optional<float> floor =
                Coordinate(entry, "floor", "the y where the drawn face stops, below every point");
            if (!floor) return false;
            if (*floor >= lowest) {
                entry.Problem("floor", "is " + Num(*floor) + ", not below the surface's lowest point " + Num(lowest) +
                                           " (expected a floor below every point)");
                return false;
            }
            surface.floor = *floor;
        }
        if (good) {
            // The drawn face is the surface closed through the floor; it must be an outline too.
            std::vector<Vector2> face = surface.points;
            // Surface points run left to right, then the face goes down at the right end and back
            // along the floor: (0, 0), (10, 0) with floor -30 gains (10, -30) and (0, -30). The
            // edge from there up to the first point is implied.
            face.push_back({surface.points.back().x, surface.floor});
            face.push_back({surface.points.front().x, surface.floor});
            if (const Polygon2D::Check check = Polygon2D::CheckOutline(face); !check) {
                entry.Problem("points", "cannot be drawn down to the floor at " + Num(surface.floor) + ": " +
                                            check.Describe() +
                                            " (expected a surface whose face down to the floor is a simple outline)");
                return false;
            }
            plan.road.push_back(std::move(surface));
        }
        return good;
    }

    void ReadSolids(const JsonFields& fields) {
        const json* solids = fields.List("solids", "a list of outlines {\"points\": [[x, y], ...]}");
        if (!solids) return;
        ReadEntries(fields, "solids", *solids, "an outline {\"points\": [[x, y], ...]}", "a solid", {"points", "road"},
                    [&](const JsonFields& entry) {
                        // A solid counts as road unless the file says otherwise. The outline is
                        // examined only once both fields were read.
                        const auto road = entry.Bool("road", "whether wheels count it as road, true or false", true);
                        const auto points =
                            entry.Points("points", 3, "the outline's corners [[x, y], ...]", PointReach());
                        if (!points || !road || !Outline(*points, entry, "points")) return;
                        plan.solids.push_back({*points, *road});
                    });
    }

    std::optional<RoadBlockPlan::Box> ReadBox(const JsonFields& entry) {
        // A fresh Box supplies bottom and top when the file leaves them out; from and to have no
        // such default.
        const RoadBlockPlan::Box defaults;
        const auto from = Coordinate(entry, "from", "the left edge, block-local x");
        const auto to = Coordinate(entry, "to", "the right edge, block-local x");
        const auto bottom = Coordinate(entry, "bottom", "the lower edge, y", defaults.bottom);
        const auto top = Coordinate(entry, "top", "the upper edge, y", defaults.top);
        if (!from || !to || !bottom || !top) return std::nullopt;
        if (*to <= *from) {
            entry.Problem("to", "is " + Num(*to) + ", not right of from " + Num(*from) + " (expected to above from)");
            return std::nullopt;
        }
        if (*top <= *bottom) {
            entry.Problem("top",
                          "is " + Num(*top) + ", not above bottom " + Num(*bottom) + " (expected top above bottom)");
            return std::nullopt;
        }
        // The box becomes a Box2D polygon, which takes no edge of 5 mm or less.
        if (*to - *from <= Polygon2D::MinEdgeLength) {
            entry.Problem("to", "is " + Num(*to - *from) + " m right of from (expected a box wider than 0.005 m)");
            return std::nullopt;
        }
        if (*top - *bottom <= Polygon2D::MinEdgeLength) {
            entry.Problem("top", "is " + Num(*top - *bottom) + " m above bottom (expected a box taller than 0.005 m)");
            return std::nullopt;
        }
        return RoadBlockPlan::Box{*from, *to, *bottom, *top};
    }

    /// Each entry of the trigger list `field`: a box and what `read` takes from the rest of it.
    template <typename Read>
    void ReadTriggerList(const JsonFields& fields, const char* field, const std::string& entries, const char* kind,
                         std::initializer_list<const char*> allowed, Read read) {
        const json* list = fields.List(field, "a list of " + entries);
        if (!list) return;
        // read is called even when ReadBox gives nothing, so the entry's remaining field is still
        // checked; each read therefore has to test the box before it appends.
        ReadEntries(fields, field, *list, entries, kind, allowed,
                    [&](const JsonFields& entry) { read(entry, ReadBox(entry)); });
    }

    void ReadTriggers(const JsonFields& fields) {
        ReadTriggerList(fields, "speedTriggers", "{\"from\", \"to\", \"speedMultiplier\"}", "a speed trigger",
                        {"from", "to", "bottom", "top", "speedMultiplier"},
                        [&](const JsonFields& entry, const std::optional<RoadBlockPlan::Box>& box) {
                            const auto multiplier =
                                entry.Float("speedMultiplier", "the multiplier given to wheels, such as 1.5",
                                            {.min = 0.0f, .expected = "the multiplier given to wheels, 0 or more"});
                            if (box && multiplier) plan.speedTriggers.push_back({*box, *multiplier});
                        });
        ReadTriggerList(fields, "motorTriggers", "{\"from\", \"to\", \"useMotor\"}", "a motor trigger",
                        {"from", "to", "bottom", "top", "useMotor"},
                        [&](const JsonFields& entry, const std::optional<RoadBlockPlan::Box>& box) {
                            const auto use = entry.Bool("useMotor", "the motor flag given to wheels, true or false");
                            if (box && use) plan.motorTriggers.push_back({*box, *use});
                        });
        ReadTriggerList(fields, "cameraTriggers", "{\"from\", \"to\", \"state\"}", "a camera trigger",
                        {"from", "to", "bottom", "top", "state"},
                        [&](const JsonFields& entry, const std::optional<RoadBlockPlan::Box>& box) {
                            const auto state = entry.Name("state", "the camera framing's name, such as \"jump\"");
                            if (box && state) plan.cameraTriggers.push_back({*box, *state});
                        });
    }

    void ReadCoins(const JsonFields& fields) {
        const json* coins = fields.List("coins", "a list of points [x, y] and rows {\"from\", \"to\", \"count\"}");
        if (!coins) return;
        for (std::size_t i = 0; i < coins->size(); ++i) {
            const json& entry = (*coins)[i];
            // Points and rows may be mixed in one list. Coins keep the order of the file, and a
            // row's coins run from its first end to its last.
            if (entry.is_array()) {
                const std::optional<Vector3> p = fields.PointAt("coins", i, true, PointReach());
                if (p && plan.coins.size() >= CoinCap()) {
                    if (const auto line = OverCap(plan.coins.size() + 1)) fields.Problem("coins", i, *line);
                } else if (p) {
                    plan.coins.push_back(*p);
                }
                continue;
            }
            if (!entry.is_object()) {
                fields.Problem("coins", i,
                               "is neither a point nor a row (expected [x, y] or {\"from\": [x, y], \"to\": [x, y], "
                               "\"count\": n})");
                continue;
            }
            const std::optional<JsonFields> row = fields.ObjectAt("coins", i, "a coin row");
            row->Only({"from", "to", "count"}, "a coin row");
            const auto a = row->Point("from", true, "the first coin's point [x, y]", PointReach());
            const auto b = row->Point("to", true, "the last coin's point [x, y]", PointReach());
            const auto n =
                row->Int("count", 2, static_cast<int>(CoinCap()),
                         "how many coins the row holds, ends included, from 2 to " + std::to_string(CoinCap()));
            if (!a || !b || !n) continue;
            // A row goes in whole or not at all: if the cap were 200 and 195 coins were placed, a
            // row of 10 would reach 205 and be left out, while a later row of 5 would still fit.
            if (plan.coins.size() + static_cast<std::size_t>(*n) > CoinCap()) {
                if (const auto line = OverCap(plan.coins.size() + static_cast<std::size_t>(*n)))
                    row->Problem("count", *line);
                continue;
            }
            for (int k = 0; k < *n; ++k) {
                // Dividing by n - 1 puts coins on both ends, and the minimum count of 2 keeps that
                // divisor above 0. Five coins from (0, 1) to (8, 1) land at x 0, 2, 4, 6 and 8.
                plan.coins.push_back(Vector3::Lerp(*a, *b, static_cast<float>(k) / static_cast<float>(*n - 1)));
            }
        }
    }

    void ReadPieces(const JsonFields& fields) {
        const json* pieces = fields.List("pieces", "a list of loose pieces {\"at\": [x, y], \"size\": [w, h]}");
        const BlockKinds::Kind* kind = BlockKinds::Find(plan.block);
        // Whether loose pieces may be there depends on the template: a track may have them or not,
        // a block whose kind carries them needs at least one, and another kind of block may have
        // no more than an empty list.
        const bool carries = plan.isTrack || (kind && kind->carriesPieces);
        if (!plan.isTrack && plan.block != 0) {
            if (!carries && pieces && !pieces->empty()) {
                fields.Problem("pieces", "block " + std::to_string(plan.block) +
                                             " cannot carry loose pieces (expected pieces only on blocks " +
                                             BlockKinds::PieceCarriers() + ")");
                return;
            }
            if (carries && (!pieces || pieces->empty())) {
                fields.Problem("pieces", "is missing or empty (expected at least one loose piece on block " +
                                             std::to_string(plan.block) + ")");
                return;
            }
        }
        if (!pieces || !carries) return;
        ReadEntries(fields, "pieces", *pieces, "a loose piece {\"at\": [x, y], \"size\": [w, h]}", "a piece",
                    {"at", "size", "points", "angle", "density", "road"}, [&](const JsonFields& entry) {
                        if (auto piece = ReadPiece(entry)) plan.pieces.push_back(std::move(*piece));
                    });
    }

    std::optional<RoadBlockPlan::Piece> ReadPiece(const JsonFields& entry) {
        RoadBlockPlan::Piece piece;
        const std::optional<Vector3> at = entry.Point("at", false, "the piece's position [x, y]", PointReach());
        // A bad position or shape is remembered rather than returned at once, so the later fields
        // are still checked.
        bool good = at.has_value();
        if (at) piece.at = at->XY();
        const bool hasSize = entry.Has("size");
        // Equal flags mean that both were given or both are missing. The shape is then undecided,
        // so the entry ends here without a look at its angle, density or road.
        if (hasSize == entry.Has("points")) {
            entry.Problem("size",
                          std::string(hasSize ? "is given together with points" : "and points are both missing") +
                              " (expected either a box size [w, h] or an outline of points)");
            return std::nullopt;
        }
        if (hasSize) {
            const std::optional<Vector3> s = entry.Point("size", false, "the box size [w, h]", PointReach());
            if (s && (s->x <= Polygon2D::MinEdgeLength || s->y <= Polygon2D::MinEdgeLength)) {
                entry.Problem("size",
                              "is " + Num(s->x) + " by " + Num(s->y) + " m (expected both sides longer than 0.005 m)");
                good = false;
            } else if (s) {
                // RoadBlockBuilder needs both forms: the size for the box collider and the corners
                // for the drawn mesh. A size of 2 by 1 gives (-1, -0.5), (1, -0.5), (1, 0.5) and
                // (-1, 0.5), centred on the piece's position.
                piece.size = s->XY();
                const float w = s->x * 0.5f;
                const float h = s->y * 0.5f;
                piece.points = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            } else {
                good = false;
            }
        } else {
            const auto points =
                entry.Points("points", 3, "the piece's corners [[x, y], ...] relative to at", PointReach());
            if (points && Outline(*points, entry, "points")) {
                piece.isBox = false;
                piece.points = *points;
            } else {
                good = false;
            }
        }
        // Fields that are left out take the values a fresh Piece starts with. For density,
        // aboveMin shuts out 0 itself.
        const auto angle = entry.Float("angle", "the piece's rotation in degrees", {}, piece.angle);
        const char* mass = "mass per area in kg/m², above 0";
        const auto density = entry.Float("density", mass, {.min = 0.0f, .aboveMin = true}, piece.density);
        const auto road = entry.Bool("road", "whether wheels count it as road, true or false", piece.road);
        if (!good || !angle || !density || !road) return std::nullopt;
        piece.angle = *angle;
        piece.density = *density;
        piece.road = *road;
        return piece;
    }

    void ReadSizeHints(const JsonFields& fields) {
        const json* hints = fields.List("sizeHints", "a list of zones {\"from\", \"to\", \"scale\"}");
        if (!hints) return;
        ReadEntries(fields, "sizeHints", *hints, "a zone {\"from\", \"to\", \"scale\"}", "a size hint",
                    {"from", "to", "scale"}, [&](const JsonFields& entry) { ReadSizeHint(entry); });
    }

    void ReadSizeHint(const JsonFields& entry) {
        const auto from = Coordinate(entry, "from", "the zone's start, block-local x");
        const auto to = Coordinate(entry, "to", "the zone's end, block-local x");
        const auto scale =
            entry.Float("scale", "the favoured wheel scale, 0 small to 1 big", {.min = 0.0f, .max = 1.0f});
        if (!from || !to) return;
        // The placement tests form one chain, so a zone gets at most one such line. With the end
        // marker at x 20, a zone from 15 to 20 is accepted and one from 15 to 20.5 is refused. A
        // zone that is well placed but has no usable scale is dropped at the last step.
        if (*from < 0.0f) {
            entry.Problem("from", "is " + Num(*from) + " (expected 0 or more: the zone lies on the block)");
        } else if (*to > plan.end.x) {
            entry.Problem("to", "is " + Num(*to) + ", beyond the end marker's x " + Num(plan.end.x) +
                                    " (expected the zone to lie on the block)");
        } else if (*to <= *from) {
            entry.Problem("to", "is " + Num(*to) + ", not right of from " + Num(*from) + " (expected to above from)");
        } else if (scale) {
            plan.sizeHints.push_back({*from, *to, *scale});
        }
    }

    void CheckSeams(const JsonFields& fields) {
        const Vector2 end = plan.end.XY();
        bool starts = false;
        bool ends = false;
        // The start and the end may belong to different surfaces, so a block can begin on one and
        // finish on another across a gap. Near is used rather than an exact match, so that a tiny
        // rounding difference in the file's numbers is not reported as an open seam.
        for (const RoadBlockPlan::Surface& s : plan.road) {
            starts = starts || Near(s.points.front(), {0.0f, 0.0f});
            ends = ends || Near(s.points.back(), end);
        }
        if (!starts) {
            fields.Problem("road",
                           "no surface starts at the block origin (expected a surface whose first point is [0, 0])");
        }
        if (!ends) {
            fields.Problem("road", "no surface ends at the end marker [" + Num(end.x) + ", " + Num(end.y) +
                                       "] (expected a surface whose last point is the end marker)");
        }
    }

    Platform::ContentReadContext& context;
    RoadBlockPlan plan;
    // Set by OverCap. A Parser serves one document, so the flag is not reset.
    bool coinsCapped = false;
};

}  // namespace

std::optional<RoadBlockPlan> RoadBlockParser::Parse(const json& document, Platform::ContentReadContext& context,
                                                    bool track) {
    // Lines already in the context belong to earlier work and must not fail this document; any
    // line added from here on rejects the whole plan, even if a single coin was at fault.
    const std::size_t before = context.problems.lines.size();
    Parser parser(context, track);
    RoadBlockPlan plan = parser.Parse(document);
    if (context.problems.lines.size() != before) return std::nullopt;
    return plan;
}

}  // namespace Velomire
