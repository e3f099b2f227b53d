/*
 * Finds the part of the screen that must be redrawn by comparing this frame's list of hashed,
 * boxed draws with the previous one. Begin starts a frame, the marking calls record draws in
 * order, and Finish compares the lists and keeps the new one for next time.
 */
#include "platform/sdl/FrameDamage.h"

#include "platform/render/LookHash.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// An empty box adds nothing; without these checks its coordinates would stretch the result.
FrameDamage::Box Union(const FrameDamage::Box& a, const FrameDamage::Box& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

std::uint64_t FrameDamage::Fold(std::uint64_t hash, const void* bytes, std::size_t count) {
    return LookHash::Fold(hash, bytes, count);
}

void FrameDamage::Begin(int w, int h) {
    width = w;
    height = h;
    now.clear();
    everything = false;
}

void FrameDamage::Mark(std::uint64_t hash, Box box) { now.push_back({hash, box}); }

FrameDamage::Box FrameDamage::BoundsOf(const float* xy, int points) {
    if (points < 1) return {};
    float minX = xy[0];
    float maxX = xy[0];
    float minY = xy[1];
    float maxY = xy[1];
    for (int i = 1; i < points; ++i) {
        minX = std::min(minX, xy[i * 2]);
        maxX = std::max(maxX, xy[i * 2]);
        minY = std::min(minY, xy[i * 2 + 1]);
        maxY = std::max(maxY, xy[i * 2 + 1]);
    }
    // Far off-screen points (a label behind the camera) must not overflow the int box.
    const auto edge = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    // Rounds outwards with a margin: x from 10.3 to 20.6 gives 9 to 23.
    return {edge(std::floor(minX)) - 1, edge(std::floor(minY)) - 1, edge(std::ceil(maxX)) + 2,
            edge(std::ceil(maxY)) + 2};
}

void FrameDamage::MarkPoints(std::uint64_t hash, const float* xy, int points) { Mark(hash, BoundsOf(xy, points)); }

FrameDamage::Box FrameDamage::Finish() {
    const Box whole{0, 0, width, height};
    Box damage;
    // Draws are paired by position, so lists of different length cannot be compared and everything
    // is redrawn.
    if (!valid || everything || width != lastWidth || height != lastHeight || now.size() != last.size()) {
        damage = whole;
    } else {
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i].hash == last[i].hash && now[i].box == last[i].box) continue;
            // The old box is included so that pixels a draw has left are repainted: moving from
            // 10..20 to 15..25 damages 10..25.
            damage = Union(damage, Union(now[i].box, last[i].box));
        }
    }
    std::swap(last, now);
    lastWidth = width;
    lastHeight = height;
    valid = true;
    // Cropping can turn an off-screen box inside out, which the next line returns as a plain empty
    // one.
    damage = {std::max(damage.x0, 0), std::max(damage.y0, 0), std::min(damage.x1, width), std::min(damage.y1, height)};
    return damage.IsEmpty() ? Box{} : damage;
}

}  // namespace Platform
