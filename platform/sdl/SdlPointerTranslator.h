#pragma once

#include "platform/engine/Vector2.h"
#include "platform/ui/PointerEventData.h"

#include <array>
#include <cstdint>

namespace Platform {

class PointerSink;

/// Turns the window's mouse and finger events into pointer down / drag / up events for the UI:
/// positions go from the window's top-left pixels to the game's bottom-left pixels, deltas have
/// up = positive y, the mouse is pointer 0 and each finger gets the lowest free id from 1. Only
/// the left mouse button presses; moving without a press sends nothing. SDL-free, so the event
/// pump stays a thin switch over SDL's events.
class SdlPointerTranslator {
public:
    /// Most fingers followed at once; further fingers are ignored until one lifts.
    static constexpr int kMaxFingers = 10;

    /// Where events go; nullptr drops them (pressed state is still followed).
    void SetSink(PointerSink* value) { sink = value; }
    /// Height of the drawing surface, pixels: what flips y from top-down to bottom-up.
    void SetScreenHeight(float pixels) { screenHeight = pixels; }

    /// Mouse events, positions in pixels from the top-left corner of the drawing surface.
    void MouseDown(Vector2 topLeftPixels);
    void MouseMove(Vector2 topLeftPixels);
    void MouseUp(Vector2 topLeftPixels);
    /// Finger events; `finger` is the platform's id of the touch, positions as for the mouse.
    void FingerDown(std::int64_t finger, Vector2 topLeftPixels);
    void FingerMove(std::int64_t finger, Vector2 topLeftPixels);
    void FingerUp(std::int64_t finger, Vector2 topLeftPixels);
    /// Releases every pressed pointer where it last was: the window lost focus, so the ups that
    /// would have ended the presses may never come.
    void ReleaseAll();

    /// Pointers pressed now (mouse and fingers).
    int GetPressedCount() const;

private:
    struct Pointer {
        bool pressed = false;
        std::int64_t finger = 0;
        Vector2 last;
        Vector2 press;
    };

    Vector2 ToBottomLeft(Vector2 topLeft) const { return {topLeft.x, screenHeight - topLeft.y}; }
    void Down(int id, Vector2 position);
    void Move(int id, Vector2 position);
    void Up(int id, Vector2 position);
    int FindFinger(std::int64_t finger) const;

    /// Slot 0 is the mouse, slots 1..kMaxFingers the fingers; the slot is the pointer id.
    std::array<Pointer, kMaxFingers + 1> pointers{};
    PointerSink* sink = nullptr;
    float screenHeight = 0.0f;
};

}  // namespace Platform
