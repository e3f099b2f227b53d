#pragma once

#include "platform/render/LookHash.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

/// What changed on screen since the last frame, for a renderer whose target keeps its pixels from
/// one frame to the next (SDL's software renderer drawing into the window's own surface). Each
/// frame the backend marks every item it is about to draw, in drawing order, with a hash of what
/// makes it look the way it does (the item's own look hash, set where its look is decided) and
/// the pixels it may touch; Finish then gives the part of the
/// frame that has to be drawn again. A frame whose list of items has another length than the last
/// one's is drawn whole; otherwise only the boxes of the items that changed (where they were and
/// where they are now) are, so a start screen on which only the finger hint moves redraws the
/// finger's trail instead of the whole picture. Steady frames allocate nothing.
class FrameDamage {
public:
    /// Pixel bounds, left/top inclusive, right/bottom exclusive; empty when x1 <= x0 or y1 <= y0.
    struct Box {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(const Box&) const = default;
    };

    /// Starts recording the frame about to be drawn on a target of `width` x `height` pixels.
    void Begin(int width, int height);
    /// One item of the frame, drawn after those marked before it.
    void Mark(std::uint64_t hash, Box box);
    /// Marks an item covering the points' bounding box, grown by a pixel for edge smoothing and rounding.
    void MarkPoints(std::uint64_t hash, const float* xy, int points);
    /// The frame must be drawn whole (something is drawn that is not marked, e.g. a debug overlay).
    void MarkEverything() { everything = true; }
    /// The part of this frame that must be drawn, clipped to the target: all of it on the first
    /// frame, after Forget, after a size change or when the items' list changed shape; empty when
    /// nothing changed.
    Box Finish();
    /// The target's pixels can no longer be trusted (lost, resized elsewhere): the next frame is whole.
    void Forget() { valid = false; }

    /// The points' bounding box grown by a pixel for edge smoothing and rounding: every pixel a
    /// shape with these corners can touch.
    static Box BoundsOf(const float* xy, int points);
    static bool Overlaps(const Box& a, const Box& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }

    /// Folds a value's bytes into a hash (the draw items' own look hashes are made the same way).
    static constexpr std::uint64_t kSeed = LookHash::kSeed;
    static std::uint64_t Fold(std::uint64_t hash, const void* bytes, std::size_t count);
    template <typename T>
    static std::uint64_t Fold(std::uint64_t hash, const T& value) {
        return Fold(hash, &value, sizeof(value));
    }

private:
    struct Item {
        std::uint64_t hash = 0;
        Box box;
    };
    std::vector<Item> last;
    std::vector<Item> now;
    int width = 0;
    int height = 0;
    int lastWidth = -1;
    int lastHeight = -1;
    bool everything = false;
    bool valid = false;
};

}  // namespace Platform
