#include "game/levels/RoadBlockReader.h"

#include "game/levels/CameraTriggerPlace.h"
#include "game/levels/GameLayers.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/LevelRoadBlock1.h"
#include "game/levels/LevelRoadBlock10.h"
#include "game/levels/LevelRoadBlock11.h"
#include "game/levels/LevelRoadBlock12.h"
#include "game/levels/LevelRoadBlock13.h"
#include "game/levels/LevelRoadBlock14.h"
#include "game/levels/LevelRoadBlock15.h"
#include "game/levels/LevelRoadBlock16.h"
#include "game/levels/LevelRoadBlock17.h"
#include "game/levels/LevelRoadBlock18.h"
#include "game/levels/LevelRoadBlock2.h"
#include "game/levels/LevelRoadBlock3.h"
#include "game/levels/LevelRoadBlock4.h"
#include "game/levels/LevelRoadBlock5.h"
#include "game/levels/LevelRoadBlock6.h"
#include "game/levels/LevelRoadBlock7.h"
#include "game/levels/LevelRoadBlock8.h"
#include "game/levels/LevelRoadBlock9.h"
#include "game/levels/RoadCollider.h"
#include "game/levels/RoadMaterials.h"
#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"
#include "game/vehicles/CharacterUseMotorTrigger.h"
#include "game/vehicles/CoinSpawner.h"

#include "framework/utils/RagdollRestore.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/ChainCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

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
using Platform::Vector2;
using Platform::Vector3;

constexpr float MinEdge = 0.005f;
constexpr float LevelTolerance = 1e-5f;
constexpr float PointTolerance = 1e-4f;
// Deep enough that a camera looking down at a climb still sees ground, not sky, below the road.
constexpr float FloorBelowLowest = 30.0f;
// Drawn before the wheels whatever the depth: one renderer's sort depth stands for its whole
// mesh, and a road reaching 30 m down and across both lanes would otherwise be drawn over the
// wheel behind its middle. The wheels only ever stand on or beside the ground, never inside it.
constexpr int GroundSortingOrder = -1;
constexpr float TriggerBottom = -10.0f;
constexpr float TriggerTop = 30.0f;

std::string Num(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Index(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

struct Box {
    float from = 0.0f;
    float to = 0.0f;
    float bottom = TriggerBottom;
    float top = TriggerTop;
};

struct Surface {
    std::vector<Vector2> points;
    float floor = 0.0f;
    std::shared_ptr<Platform::Mesh> mesh;
};

struct Solid {
    std::vector<Vector2> points;
    bool road = true;
    std::shared_ptr<Platform::Mesh> mesh;
};

struct SpeedTrigger {
    Box box;
    float speedMultiplier = 1.0f;
};

struct MotorTrigger {
    Box box;
    bool useMotor = false;
};

struct CameraPlace {
    Box box;
    std::string state;
};

struct Piece {
    Vector2 at;
    bool isBox = true;
    Vector2 size;
    std::vector<Vector2> points;
    float angle = 0.0f;
    float density = 1.0f;
    bool road = true;
    std::shared_ptr<Platform::Mesh> mesh;
};

struct BlockPlan {
    bool isTrack = false;
    int block = 0;
    Vector3 end;
    std::vector<Surface> road;
    std::vector<Solid> solids;
    std::vector<Vector3> coins;
    std::vector<SpeedTrigger> speedTriggers;
    std::vector<MotorTrigger> motorTriggers;
    std::vector<CameraPlace> cameraTriggers;
    std::vector<Piece> pieces;
    std::vector<LevelRoadBlock::SizeHint> sizeHints;
};

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
    return std::min(a.x, b.x) - PointTolerance <= p.x && p.x <= std::max(a.x, b.x) + PointTolerance &&
           std::min(a.y, b.y) - PointTolerance <= p.y && p.y <= std::max(a.y, b.y) + PointTolerance;
}

bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Cross(c, d, a);
    const float d2 = Cross(c, d, b);
    const float d3 = Cross(a, b, c);
    const float d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) || (d3 == 0 && OnSegment(c, a, b)) ||
           (d4 == 0 && OnSegment(d, a, b));
}

float Area(const std::vector<Vector2>& points) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

bool Near(Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) <= PointTolerance && std::abs(a.y - b.y) <= PointTolerance;
}

/// Walks one document, recording every problem, and fills a BlockPlan.
class Parser {
public:
    Parser(Platform::ContentReadContext& c, bool track) : context(c) { plan.isTrack = track; }

    BlockPlan Parse(const json& document) {
        const char* kind = plan.isTrack ? "a Track" : "a RoadBlock";
        if (plan.isTrack) {
            Fields(document, "", kind,
                   {"type", "name", "road", "solids", "coins", "speedTriggers", "motorTriggers", "cameraTriggers",
                    "pieces"});
        } else {
            Fields(document, "", kind,
                   {"type", "name", "block", "end", "road", "solids", "coins", "speedTriggers", "motorTriggers",
                    "cameraTriggers", "pieces", "sizeHints"});
        }
        if (const json* name = Member(document, "name");
            name && (!name->is_string() || name->get<std::string>().empty())) {
            Problem("name", "is not a text (expected the template's name, such as \"RoadBlock4\")");
        }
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
            if (endKnown) ReadSizeHints(document);
            if (roadGood && endKnown) CheckSeams();
        }
        return plan;
    }

private:
    void Problem(const std::string& field, const std::string& what) { context.Problem(field, what); }

    static const json* Member(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    void Fields(const json& object, const std::string& prefix, const char* kind,
                std::initializer_list<const char*> allowed) {
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* a : allowed) known = known || key == a;
            if (!known)
                Problem(prefix + key, std::string("is not a field of ") + kind + " (expected one of: " + list + ")");
        }
    }

    std::optional<float> Number(const json& value, const std::string& field, const std::string& expected) {
        if (value.is_number()) return value.get<float>();
        Problem(field, "is not a number (expected " + expected + ")");
        return std::nullopt;
    }

    std::optional<float> RequiredNumber(const json& object, const char* key, const std::string& prefix,
                                        const std::string& expected) {
        const json* value = Member(object, key);
        if (!value) {
            Problem(prefix + key, "is missing (expected " + expected + ")");
            return std::nullopt;
        }
        return Number(*value, prefix + key, expected);
    }

    std::optional<bool> OptionalBool(const json& object, const char* key, const std::string& prefix, bool fallback) {
        const json* value = Member(object, key);
        if (!value) return fallback;
        if (value->is_boolean()) return value->get<bool>();
        Problem(prefix + key, "is not true or false (expected a boolean)");
        return std::nullopt;
    }

    std::optional<Vector2> Point2(const json& value, const std::string& field) {
        if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
            return Vector2(value[0].get<float>(), value[1].get<float>());
        }
        Problem(field, "is not a point (expected [x, y] in metres)");
        return std::nullopt;
    }

    std::optional<Vector3> Point23(const json& value, const std::string& field) {
        const bool numbers = value.is_array() && (value.size() == 2 || value.size() == 3) &&
                             std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
        if (numbers) {
            return Vector3(value[0].get<float>(), value[1].get<float>(),
                           value.size() == 3 ? value[2].get<float>() : 0.0f);
        }
        Problem(field, "is not a point (expected [x, y] or [x, y, z] in metres)");
        return std::nullopt;
    }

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

    std::optional<std::vector<Vector2>> Points(const json& object, const std::string& prefix, std::size_t minimum,
                                               const std::string& expected) {
        const std::string field = prefix + "points";
        const json* value = Member(object, "points");
        if (!value || !value->is_array()) {
            Problem(field, std::string(value ? "is not a list" : "is missing") + " (expected " + expected + ")");
            return std::nullopt;
        }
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

    bool Edges(const std::vector<Vector2>& points, const std::string& field, bool closed) {
        bool good = true;
        const std::size_t edges = closed ? points.size() : points.size() - 1;
        for (std::size_t i = 0; i < edges; ++i) {
            const std::size_t j = (i + 1) % points.size();
            const float length = (points[j] - points[i]).Length();
            if (length <= MinEdge) {
                Problem(Index(field, j), "is " + Num(length) + " m from " +
                                             (j == 0 ? "the last point" : "the previous point") +
                                             " (expected every edge longer than 0.005 m)");
                good = false;
            }
        }
        return good;
    }

    bool Outline(const std::vector<Vector2>& points, const std::string& field) {
        if (!Edges(points, field, true)) return false;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
                if (adjacent) continue;
                if (SegmentsMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
                    Problem(field, "edges " + std::to_string(i) + " and " + std::to_string(j) +
                                       " cross (expected a simple outline whose edges meet only at shared corners)");
                    return false;
                }
            }
        }
        if (std::abs(Area(points)) < 1e-6f) {
            Problem(field, "encloses no area (expected corners that do not all lie on one line)");
            return false;
        }
        return true;
    }

    void ReadBlockNumber(const json& document) {
        const std::string expected = "a block number from 1 to 18";
        const json* value = Member(document, "block");
        if (!value) {
            Problem("block", "is missing (expected " + expected + ")");
        } else if (!value->is_number_integer()) {
            Problem("block", "is not a whole number (expected " + expected + ")");
        } else if (value->get<long long>() < 1 || value->get<long long>() > 18) {
            Problem("block", std::to_string(value->get<long long>()) + " is out of range (expected " + expected + ")");
        } else {
            plan.block = value->get<int>();
        }
    }

    bool ReadEnd(const json& document) {
        const json* value = Member(document, "end");
        if (!value) {
            Problem("end", "is missing (expected the end marker [x, y] where the next block starts)");
            return false;
        }
        auto end = Point23(*value, "end");
        if (!end) return false;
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
        bool good = true;
        for (std::size_t i = 0; i < road->size(); ++i) {
            const std::string prefix = Index("road", i) + ".";
            const json& entry = (*road)[i];
            if (!Object(entry, Index("road", i), "a surface {\"points\": [[x, y], ...]}")) {
                good = false;
                continue;
            }
            Fields(entry, prefix, "a road surface", {"points", "floor"});
            good = ReadSurface(entry, prefix) && good;
        }
        return good;
    }

    bool ReadSurface(const json& entry, const std::string& prefix) {
        const std::string field = prefix + "points";
        auto points = Points(entry, prefix, 2, "the surface's points [[x, y], ...] from left to right");
        if (!points) return false;
        for (std::size_t k = 1; k < points->size(); ++k) {
            if ((*points)[k].x < (*points)[k - 1].x) {
                Problem(Index(field, k), "x " + Num((*points)[k].x) + " is left of the previous point's x " +
                                             Num((*points)[k - 1].x) + " (expected the surface listed left to right)");
                return false;
            }
        }
        if (!Edges(*points, field, false)) return false;
        const Vector2 first = (*points)[1] - (*points)[0];
        const Vector2 last = points->back() - (*points)[points->size() - 2];
        bool good = true;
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
        Surface surface{*points, lowest - FloorBelowLowest, nullptr};
        if (const json* floor = Member(entry, "floor")) {
            auto value = Number(*floor, prefix + "floor", "the y where the drawn face stops, below every point");
            if (!value) return false;
            if (*value >= lowest) {
                Problem(prefix + "floor", "is " + Num(*value) + ", not below the surface's lowest point " +
                                              Num(lowest) + " (expected a floor below every point)");
                return false;
            }
            surface.floor = *value;
        }
        if (good) plan.road.push_back(std::move(surface));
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
            auto road = OptionalBool(entry, "road", prefix, true);
            auto points = Points(entry, prefix, 3, "the outline's corners [[x, y], ...]");
            if (!points || !road || !Outline(*points, prefix + "points")) continue;
            plan.solids.push_back({*points, *road, nullptr});
        }
    }

    std::optional<Box> ReadBox(const json& entry, const std::string& prefix) {
        auto from = RequiredNumber(entry, "from", prefix, "the left edge, block-local x");
        auto to = RequiredNumber(entry, "to", prefix, "the right edge, block-local x");
        Box box;
        std::optional<float> bottom = box.bottom;
        std::optional<float> top = box.top;
        if (const json* b = Member(entry, "bottom")) bottom = Number(*b, prefix + "bottom", "the lower edge, y");
        if (const json* t = Member(entry, "top")) top = Number(*t, prefix + "top", "the upper edge, y");
        if (!from || !to || !bottom || !top) return std::nullopt;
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
        return Box{*from, *to, *bottom, *top};
    }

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
                if (!state || !state->is_string() || state->get<std::string>().empty()) {
                    Problem(prefix + "state", std::string(state ? "is not a name" : "is missing") +
                                                  " (expected the camera framing's name, such as \"jump\")");
                    continue;
                }
                if (box) plan.cameraTriggers.push_back({*box, state->get<std::string>()});
            }
        }
    }

    void ReadCoins(const json& document) {
        const json* coins = List(document, "coins", "a list of points [x, y] and rows {\"from\", \"to\", \"count\"}");
        if (!coins) return;
        for (std::size_t i = 0; i < coins->size(); ++i) {
            const std::string field = Index("coins", i);
            const json& entry = (*coins)[i];
            if (entry.is_array()) {
                if (auto p = Point23(entry, field)) plan.coins.push_back(*p);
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
            if (!count || !count->is_number_integer() || count->get<long long>() < 2) {
                Problem(prefix + "count", std::string(count ? "is not a whole number of 2 or more" : "is missing") +
                                              " (expected how many coins the row holds, ends included, 2 or more)");
                continue;
            }
            if (!from || !to) continue;
            auto a = Point23(*from, prefix + "from");
            auto b = Point23(*to, prefix + "to");
            if (!a || !b) continue;
            const int n = count->get<int>();
            for (int k = 0; k < n; ++k) plan.coins.push_back(Vector3::Lerp(*a, *b, static_cast<float>(k) / (n - 1)));
        }
    }

    void ReadPieces(const json& document) {
        const json* pieces = List(document, "pieces", "a list of loose pieces {\"at\": [x, y], \"size\": [w, h]}");
        const bool carries = plan.isTrack || plan.block == 16 || plan.block == 17;
        if (!plan.isTrack && plan.block != 0) {
            if (!carries && pieces && !pieces->empty()) {
                Problem("pieces", "block " + std::to_string(plan.block) +
                                      " cannot carry loose pieces (expected pieces only on blocks 16 and 17)");
                return;
            }
            if (carries && (!pieces || pieces->empty())) {
                Problem("pieces", "is missing or empty (expected at least one loose piece on block " +
                                      std::to_string(plan.block) + ")");
                return;
            }
        }
        if (!pieces || !carries) return;
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            const std::string prefix = Index("pieces", i) + ".";
            const json& entry = (*pieces)[i];
            if (!Object(entry, Index("pieces", i), "a loose piece {\"at\": [x, y], \"size\": [w, h]}")) continue;
            Fields(entry, prefix, "a piece", {"at", "size", "points", "angle", "density", "road"});
            Piece piece;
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
            if ((size != nullptr) == hasPoints) {
                Problem(prefix + "size",
                        std::string(size ? "is given together with points" : "and points are both missing") +
                            " (expected either a box size [w, h] or an outline of points)");
                continue;
            }
            if (size) {
                auto s = Point2(*size, prefix + "size");
                if (s && (s->x <= MinEdge || s->y <= MinEdge)) {
                    Problem(prefix + "size",
                            "is " + Num(s->x) + " by " + Num(s->y) + " m (expected both sides longer than 0.005 m)");
                    good = false;
                } else if (s) {
                    piece.size = *s;
                    const float w = s->x * 0.5f;
                    const float h = s->y * 0.5f;
                    piece.points = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
                } else {
                    good = false;
                }
            } else {
                auto points = Points(entry, prefix, 3, "the piece's corners [[x, y], ...] relative to at");
                if (points && Outline(*points, prefix + "points")) {
                    piece.isBox = false;
                    piece.points = *points;
                } else {
                    good = false;
                }
            }
            if (const json* angle = Member(entry, "angle")) {
                auto a = Number(*angle, prefix + "angle", "the piece's rotation in degrees");
                good = good && a.has_value();
                if (a) piece.angle = *a;
            }
            if (const json* density = Member(entry, "density")) {
                auto d = Number(*density, prefix + "density", "mass per area in kg/m², above 0");
                if (d && *d <= 0.0f) {
                    Problem(prefix + "density", "is " + Num(*d) + " (expected mass per area in kg/m², above 0)");
                    d.reset();
                }
                good = good && d.has_value();
                if (d) piece.density = *d;
            }
            auto road = OptionalBool(entry, "road", prefix, true);
            if (!road || !good) continue;
            piece.road = *road;
            plan.pieces.push_back(std::move(piece));
        }
    }

    void ReadSizeHints(const json& document) {
        const json* hints = List(document, "sizeHints", "a list of zones {\"from\", \"to\", \"scale\"}");
        if (!hints) return;
        for (std::size_t i = 0; i < hints->size(); ++i) {
            const std::string prefix = Index("sizeHints", i) + ".";
            const json& entry = (*hints)[i];
            if (!Object(entry, Index("sizeHints", i), "a zone {\"from\", \"to\", \"scale\"}")) continue;
            Fields(entry, prefix, "a size hint", {"from", "to", "scale"});
            auto from = RequiredNumber(entry, "from", prefix, "the zone's start, block-local x");
            auto to = RequiredNumber(entry, "to", prefix, "the zone's end, block-local x");
            auto scale = RequiredNumber(entry, "scale", prefix, "the favoured wheel scale, 0 small to 1 big");
            if (!from || !to || !scale) continue;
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

    void CheckSeams() {
        const Vector2 end = plan.end.XY();
        bool starts = false;
        bool ends = false;
        for (const Surface& s : plan.road) {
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

    Platform::ContentReadContext& context;
    BlockPlan plan;
};

LevelRoadBlock& AddBlockComponent(Platform::SceneObject& root, int number) {
    switch (number) {
        case 1:
            return root.AddComponent<LevelRoadBlock1>();
        case 2:
            return root.AddComponent<LevelRoadBlock2>();
        case 3:
            return root.AddComponent<LevelRoadBlock3>();
        case 4:
            return root.AddComponent<LevelRoadBlock4>();
        case 5:
            return root.AddComponent<LevelRoadBlock5>();
        case 6:
            return root.AddComponent<LevelRoadBlock6>();
        case 7:
            return root.AddComponent<LevelRoadBlock7>();
        case 8:
            return root.AddComponent<LevelRoadBlock8>();
        case 9:
            return root.AddComponent<LevelRoadBlock9>();
        case 10:
            return root.AddComponent<LevelRoadBlock10>();
        case 11:
            return root.AddComponent<LevelRoadBlock11>();
        case 12:
            return root.AddComponent<LevelRoadBlock12>();
        case 13:
            return root.AddComponent<LevelRoadBlock13>();
        case 14:
            return root.AddComponent<LevelRoadBlock14>();
        case 15:
            return root.AddComponent<LevelRoadBlock15>();
        case 16:
            return root.AddComponent<LevelRoadBlock16>();
        case 17:
            return root.AddComponent<LevelRoadBlock17>();
        default:
            return root.AddComponent<LevelRoadBlock18>();
    }
}

void MakeMeshes(BlockPlan& plan) {
    for (std::size_t i = 0; i < plan.road.size(); ++i) {
        Surface& s = plan.road[i];
        Platform::MeshBuilder::ExtrusionDef def;
        def.name = "Road " + std::to_string(i);
        def.outline = s.points;
        def.closed = false;
        def.depth = RoadDrawDepth;
        def.floorY = s.floor;
        s.mesh = std::make_shared<Platform::Mesh>(Platform::MeshBuilder::ExtrudeProfile(def));
    }
    for (std::size_t i = 0; i < plan.solids.size(); ++i) {
        Platform::MeshBuilder::ExtrusionDef def;
        def.name = "Solid " + std::to_string(i);
        def.outline = plan.solids[i].points;
        def.depth = RoadDrawDepth;
        plan.solids[i].mesh = std::make_shared<Platform::Mesh>(Platform::MeshBuilder::ExtrudeProfile(def));
    }
    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        Platform::MeshBuilder::ExtrusionDef def;
        def.name = "Piece " + std::to_string(i);
        def.outline = plan.pieces[i].points;
        def.depth = RoadDrawDepth;
        plan.pieces[i].mesh = std::make_shared<Platform::Mesh>(Platform::MeshBuilder::ExtrudeProfile(def));
    }
}

void AddDrawing(Platform::SceneObject& owner, const std::shared_ptr<Platform::Mesh>& mesh,
                std::vector<std::shared_ptr<Platform::Material>> materials) {
    Platform::SceneObject& drawing = owner.GetScene().CreateObject("Mesh", &owner);
    drawing.GetTransform().SetLocalPosition({0.0f, 0.0f, RoadDrawFront});
    auto& renderer = drawing.AddComponent<Platform::MeshRenderer>();
    renderer.SetSortingOrder(GroundSortingOrder);
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterials(std::move(materials));
}

void MarkRoad(Platform::SceneObject& object, bool road) {
    if (!road) return;
    object.SetLayer(GameLayers::RoadLayer);
    object.AddComponent<RoadCollider>();
}

Platform::SceneObject& AddTriggerBox(Platform::SceneObject& root, const std::string& name, const Box& box) {
    Platform::SceneObject& object = root.GetScene().CreateObject(name, &root);
    object.GetTransform().SetLocalPosition({(box.from + box.to) * 0.5f, (box.bottom + box.top) * 0.5f, 0.0f});
    Platform::BoxCollider2D::Def def;
    def.collider.isTrigger = true;
    def.size = {box.to - box.from, box.top - box.bottom};
    object.AddComponent<Platform::BoxCollider2D>(def);
    return object;
}

struct Palette {
    std::shared_ptr<Platform::Material> road01;
    std::shared_ptr<Platform::Material> road02;
    std::shared_ptr<Platform::Material> pieces;
};

void Build(const BlockPlan& plan, const Palette& materials, Platform::SceneObject& root) {
    Platform::Scene& scene = root.GetScene();
    if (!plan.isTrack) {
        LevelRoadBlock& block = AddBlockComponent(root, plan.block);
        block.sizeHints = plan.sizeHints;
        if (plan.block == 16 || plan.block == 17) root.AddComponent<Quarnix::Utils::RagdollRestore>();
        Platform::SceneObject& marker = scene.CreateObject("endPosition", &root);
        marker.GetTransform().SetLocalPosition(plan.end);
        block.endPosition = &marker.GetTransform();
    }

    for (std::size_t i = 0; i < plan.road.size(); ++i) {
        const Surface& s = plan.road[i];
        Platform::SceneObject& part = scene.CreateObject("Road " + std::to_string(i), &root);
        MarkRoad(part, true);
        // Listed right to left, so the solid side of the one-sided chain faces up.
        Platform::ChainCollider2D::Def def;
        def.points.assign(s.points.rbegin(), s.points.rend());
        def.prevVertex = s.points.back() + Vector2(1.0f, 0.0f);
        def.nextVertex = s.points.front() - Vector2(1.0f, 0.0f);
        part.AddComponent<Platform::ChainCollider2D>(def);
        AddDrawing(part, s.mesh, {materials.road01, materials.road02});
    }

    for (std::size_t i = 0; i < plan.solids.size(); ++i) {
        Platform::SceneObject& part = scene.CreateObject("Solid " + std::to_string(i), &root);
        MarkRoad(part, plan.solids[i].road);
        Platform::PolygonCollider2D::Def def;
        def.paths = {plan.solids[i].points};
        part.AddComponent<Platform::PolygonCollider2D>(def);
        AddDrawing(part, plan.solids[i].mesh, {materials.road01, materials.road02});
    }

    for (std::size_t i = 0; i < plan.coins.size(); ++i) {
        Platform::SceneObject& spawner = scene.CreateObject("CoinSpawner " + std::to_string(i), &root);
        spawner.GetTransform().SetLocalPosition(plan.coins[i]);
        spawner.AddComponent<CoinSpawner>();
    }

    for (std::size_t i = 0; i < plan.speedTriggers.size(); ++i) {
        Platform::SceneObject& object =
            AddTriggerBox(root, "SpeedTrigger " + std::to_string(i), plan.speedTriggers[i].box);
        auto& trigger = object.AddComponent<CharacterSpeedMultiplierTrigger>();
        trigger.speedMultiplier = plan.speedTriggers[i].speedMultiplier;
        trigger.OnValidate();
    }
    for (std::size_t i = 0; i < plan.motorTriggers.size(); ++i) {
        Platform::SceneObject& object =
            AddTriggerBox(root, "MotorTrigger " + std::to_string(i), plan.motorTriggers[i].box);
        auto& trigger = object.AddComponent<CharacterUseMotorTrigger>();
        trigger.useMotor = plan.motorTriggers[i].useMotor;
        trigger.OnValidate();
    }
    for (std::size_t i = 0; i < plan.cameraTriggers.size(); ++i) {
        Platform::SceneObject& object =
            AddTriggerBox(root, "CameraTrigger " + std::to_string(i), plan.cameraTriggers[i].box);
        object.AddComponent<CameraTriggerPlace>().stateName = plan.cameraTriggers[i].state;
    }

    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        const Piece& p = plan.pieces[i];
        Platform::SceneObject& piece = scene.CreateObject("Piece " + std::to_string(i), &root);
        piece.GetTransform().SetLocalPosition({p.at.x, p.at.y, 0.0f});
        piece.GetTransform().SetLocalRotation(Platform::Quaternion::Euler(0.0f, 0.0f, p.angle));
        MarkRoad(piece, p.road);
        piece.AddComponent<Platform::RigidBody2D>();
        if (p.isBox) {
            Platform::BoxCollider2D::Def def;
            def.collider.density = p.density;
            def.size = p.size;
            piece.AddComponent<Platform::BoxCollider2D>(def);
        } else {
            Platform::PolygonCollider2D::Def def;
            def.collider.density = p.density;
            def.paths = {p.points};
            piece.AddComponent<Platform::PolygonCollider2D>(def);
        }
        AddDrawing(piece, p.mesh, {materials.pieces, materials.pieces});
    }
}

Platform::Prefab::Builder Read(const json& document, Platform::ContentReadContext& context,
                               const RoadMaterials& materials, bool track) {
    const std::size_t before = context.problems.lines.size();
    Parser parser(context, track);
    BlockPlan plan = parser.Parse(document);
    if (context.problems.lines.size() != before) return {};
    MakeMeshes(plan);
    auto shared = std::make_shared<const BlockPlan>(std::move(plan));
    Palette palette{materials.road01, materials.road02, materials.pieces};
    return [shared, palette](Platform::SceneObject& root) { Build(*shared, palette, root); };
}

}  // namespace

Platform::Prefab::Builder RoadBlockReader::ReadRoadBlock(const json& document, Platform::ContentReadContext& context,
                                                         const RoadMaterials& materials) {
    return Read(document, context, materials, false);
}

Platform::Prefab::Builder RoadBlockReader::ReadTrack(const json& document, Platform::ContentReadContext& context,
                                                     const RoadMaterials& materials) {
    return Read(document, context, materials, true);
}

}  // namespace Velomire
