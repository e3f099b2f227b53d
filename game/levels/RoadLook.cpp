#include "game/levels/RoadLook.h"

#include <algorithm>
#include <cmath>

namespace Velomire {

namespace {

// Raised pieces closer than this along x are one structure (a staircase of canopy slabs).
constexpr float kJoinGap = 0.05f;
// The main road counts as sunk into a gully once it is this far below where the deck begins.
constexpr float kGapDepth = 0.3f;
// How finely the main road is walked to find where it sinks, metres.
constexpr float kGapStep = 0.05f;

struct Span {
    float from;
    float to;
    std::vector<int> surfaces;
};

float Left(const RoadBlockPlan::Surface& s) { return std::min(s.points.front().x, s.points.back().x); }
float Right(const RoadBlockPlan::Surface& s) { return std::max(s.points.front().x, s.points.back().x); }

bool Slows(const RoadBlockPlan::SpeedTrigger& t) { return t.speedMultiplier < 1.0f; }

bool InBox(const RoadBlockPlan::Box& box, float x, float y) {
    return x >= box.from && x <= box.to && y >= box.bottom && y <= box.top;
}

/// True when a slowing trigger lies on the surface: a wheel riding it is slowed.
bool SlowedOn(const RoadBlockPlan& plan, const RoadBlockPlan::Surface& s) {
    for (const RoadBlockPlan::SpeedTrigger& t : plan.speedTriggers) {
        if (!Slows(t)) continue;
        const float x = std::clamp((t.box.from + t.box.to) * 0.5f, Left(s), Right(s));
        if (x < t.box.from || x > t.box.to) continue;
        if (InBox(t.box, x, RoadLook::HeightAt(s, x))) return true;
    }
    return false;
}

constexpr Platform::Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// Planks across the deck, the colour of the big wheel's "grow" hint; a ceiling's face in barrier
// bands; mud darker where it slows.
const RoadSurfaceMesh::Paint kDeck{
    0.5f, {Hex(0xffc23a), Hex(0xe09a22)}, Hex(0x7a4314), 1.0f, {Hex(0xa85e26), Hex(0x8f4e1e)}};
const RoadSurfaceMesh::Paint kCeiling{
    1.0f, {Hex(0xe0483a), Hex(0xf0e6dc)}, Hex(0x7d1f1a), 0.6f, {Hex(0xe8392e), Hex(0xf4efe6)}};
const RoadSurfaceMesh::Paint kGap{
    0.75f, {Hex(0x6a4a30), Hex(0x5c3f28)}, Hex(0x3e2a1a), 1.0f, {Hex(0x5c3f28), Hex(0x5c3f28)}};
const RoadSurfaceMesh::Paint kSlow{
    0.5f, {Hex(0x3f2818), Hex(0x2f1d11)}, Hex(0x2a1a0f), 1.0f, {Hex(0x3f2818), Hex(0x3f2818)}};

}  // namespace

const RoadSurfaceMesh::Paint& RoadLook::PaintFor(Kind kind) {
    switch (kind) {
        case Kind::Deck:
            return kDeck;
        case Kind::Ceiling:
            return kCeiling;
        case Kind::Gap:
            return kGap;
        case Kind::Slow:
            break;
    }
    return kSlow;
}

float RoadLook::HeightAt(const RoadBlockPlan::Surface& surface, float x) {
    const std::vector<Platform::Vector2>& p = surface.points;
    if (p.empty()) return 0.0f;
    const bool rising = p.back().x >= p.front().x;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const Platform::Vector2 a = rising ? p[i] : p[p.size() - 1 - i];
        const Platform::Vector2 b = rising ? p[i + 1] : p[p.size() - 2 - i];
        if (x > b.x) continue;
        if (x <= a.x || b.x == a.x) return x <= a.x && i == 0 ? a.y : b.y;
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return rising ? p.back().y : p.front().y;
}

std::vector<RoadLook::Stretch> RoadLook::Find(const RoadBlockPlan& plan) {
    std::vector<Stretch> found;
    if (plan.road.empty()) return found;

    // Every surface after the first stands above the main road; touching ones form one structure.
    std::vector<int> raised;
    for (int i = 1; i < static_cast<int>(plan.road.size()); ++i)
        if (plan.road[i].points.size() >= 2) raised.push_back(i);
    std::sort(raised.begin(), raised.end(), [&](int a, int b) { return Left(plan.road[a]) < Left(plan.road[b]); });
    std::vector<Span> structures;
    for (int i : raised) {
        const RoadBlockPlan::Surface& s = plan.road[i];
        if (!structures.empty() && Left(s) <= structures.back().to + kJoinGap) {
            structures.back().to = std::max(structures.back().to, Right(s));
            structures.back().surfaces.push_back(i);
        } else {
            structures.push_back({Left(s), Right(s), {i}});
        }
    }

    const RoadBlockPlan::Surface& main = plan.road.front();
    std::vector<Span> decks;
    for (const Span& structure : structures) {
        bool ceiling = false;
        for (int i : structure.surfaces) ceiling = ceiling || SlowedOn(plan, plan.road[i]);
        for (int i : structure.surfaces)
            found.push_back({ceiling ? Kind::Ceiling : Kind::Deck, Left(plan.road[i]), Right(plan.road[i]), i,
                             ceiling ? 0.0f : 1.0f});
        if (ceiling) continue;
        decks.push_back(structure);
        // Where the main road sinks away below the deck's start is the gully the deck bridges.
        const float level = HeightAt(main, structure.from) - kGapDepth;
        float start = NAN;
        for (float x = structure.from; x <= structure.to + kGapStep * 0.5f; x += kGapStep) {
            const bool sunk = HeightAt(main, x) < level && x < structure.to;
            if (sunk && std::isnan(start)) start = x;
            if (!sunk && !std::isnan(start)) {
                found.push_back({Kind::Gap, start, x, 0, 1.0f});
                start = NAN;
            }
        }
    }

    for (const RoadBlockPlan::SpeedTrigger& t : plan.speedTriggers) {
        if (!Slows(t) || t.box.to <= t.box.from) continue;
        const float mid = (t.box.from + t.box.to) * 0.5f;
        if (!InBox(t.box, mid, HeightAt(main, mid))) continue;
        float scale = NoScale;
        for (const Span& deck : decks)
            if (mid >= deck.from && mid <= deck.to) scale = 1.0f;
        found.push_back({Kind::Slow, std::max(t.box.from, Left(main)), std::min(t.box.to, Right(main)), 0, scale});
    }

    std::sort(found.begin(), found.end(), [](const Stretch& a, const Stretch& b) {
        return a.from != b.from ? a.from < b.from : a.surface < b.surface;
    });
    return found;
}

}  // namespace Velomire
