/*
 * Tracks which pointers are pressed and reports their downs, drags and ups to the sink. Mouse and
 * finger entry points flip y and settle the slot, then share Down, Move and Up. A slot stays taken
 * from Down to Up, and a move or up for an unpressed slot is dropped. The screen height must be
 * set before events arrive, since the flip uses it.
 */
#include "platform/sdl/SdlPointerTranslator.h"

#include "platform/ui/PointerSink.h"

namespace Platform {

void SdlPointerTranslator::Down(int id, Vector2 position) {
    Pointer& p = pointers[static_cast<std::size_t>(id)];
    p.pressed = true;
    p.last = position;
    p.press = position;
    if (sink) sink->OnPointerDown({id, position, {}, position});
}

void SdlPointerTranslator::Move(int id, Vector2 position) {
    Pointer& p = pointers[static_cast<std::size_t>(id)];
    if (!p.pressed) return;
    // With a screen height of 1920, moving from y = 100 to y = 150 from the top goes from 1820 to
    // 1770, so delta.y is -50.
    const Vector2 delta = position - p.last;
    p.last = position;
    if (sink && (delta.x != 0.0f || delta.y != 0.0f)) sink->OnPointerDrag({id, position, delta, p.press});
}

void SdlPointerTranslator::Up(int id, Vector2 position) {
    Pointer& p = pointers[static_cast<std::size_t>(id)];
    if (!p.pressed) return;
    const Vector2 delta = position - p.last;
    // Cleared before the sink is called, so a sink that calls ReleaseAll from its handler does not
    // get a second up.
    p.pressed = false;
    p.last = position;
    if (sink) sink->OnPointerUp({id, position, delta, p.press});
}

void SdlPointerTranslator::MouseDown(Vector2 topLeftPixels) {
    if (pointers[0].pressed) return;
    Down(0, ToBottomLeft(topLeftPixels));
}

void SdlPointerTranslator::MouseMove(Vector2 topLeftPixels) { Move(0, ToBottomLeft(topLeftPixels)); }

void SdlPointerTranslator::MouseUp(Vector2 topLeftPixels) { Up(0, ToBottomLeft(topLeftPixels)); }

// Returns 0 for an unknown finger, which is unambiguous because slot 0 is the mouse. Released
// slots keep their old finger id, hence the pressed test.
int SdlPointerTranslator::FindFinger(std::int64_t finger) const {
    for (int id = 1; id <= kMaxFingers; ++id) {
        const Pointer& p = pointers[static_cast<std::size_t>(id)];
        if (p.pressed && p.finger == finger) return id;
    }
    return 0;
}

void SdlPointerTranslator::FingerDown(std::int64_t finger, Vector2 topLeftPixels) {
    // A repeated down for a finger already followed would otherwise take a second slot that its
    // single up never frees.
    if (FindFinger(finger) != 0) return;
    for (int id = 1; id <= kMaxFingers; ++id) {
        Pointer& p = pointers[static_cast<std::size_t>(id)];
        if (!p.pressed) {
            p.finger = finger;
            Down(id, ToBottomLeft(topLeftPixels));
            return;
        }
    }
}

void SdlPointerTranslator::FingerMove(std::int64_t finger, Vector2 topLeftPixels) {
    if (const int id = FindFinger(finger); id != 0) Move(id, ToBottomLeft(topLeftPixels));
}

void SdlPointerTranslator::FingerUp(std::int64_t finger, Vector2 topLeftPixels) {
    if (const int id = FindFinger(finger); id != 0) Up(id, ToBottomLeft(topLeftPixels));
}

void SdlPointerTranslator::ReleaseAll() {
    for (int id = 0; id <= kMaxFingers; ++id) {
        const Pointer& p = pointers[static_cast<std::size_t>(id)];
        if (p.pressed) Up(id, p.last);
    }
}

int SdlPointerTranslator::GetPressedCount() const {
    int n = 0;
    for (const Pointer& p : pointers) n += p.pressed ? 1 : 0;
    return n;
}

}  // namespace Platform
