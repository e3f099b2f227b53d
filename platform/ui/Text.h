#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace Platform {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label: on a canvas it is laid out in its rect; on a world object with no canvas above it
/// it stands in the world at its transform (the finish tiles' coin values).
class Text : public Graphic {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value) {
        text = std::move(value);
        ++revision;
    }
    /// Font size in canvas units, usually 60-120 on the 1080-wide reference; in the world each unit
    /// is a fixed fraction of a metre (the tiles use 48).
    float GetFontSize() const { return fontSize; }
    void SetFontSize(float size) {
        fontSize = size;
        ++revision;
    }
    TextAlignment GetAlignment() const { return alignment; }
    void SetAlignment(TextAlignment a) { alignment = a; }
    bool IsBold() const { return bold; }
    void SetBold(bool value) {
        bold = value;
        ++revision;
    }
    /// Grows whenever the text or its font changes, so renderers rasterise only then.
    unsigned GetRevision() const { return revision; }

private:
    std::string text;
    float fontSize = 64.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    unsigned revision = 0;
};

}  // namespace Platform
