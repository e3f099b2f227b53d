#pragma once

#include "framework/pool/PoolableElement.h"

#include "platform/engine/Vector3.h"

#include <string>

namespace Platform {
class Text;
}

namespace Velomire {

/// A pooled floating text ("+1") with two one-shot animations; each gives the element back to
/// the pools when it ends.
class InfoText : public Quarnix::Pool::PoolableElement {
public:
    /// How far AnimateTranslateFade lifts the text, canvas units.
    static constexpr Platform::Vector3 TranslateOffset{0.0f, 130.0f, 0.0f};

    /// The label on the same object, found when the component is created.
    Platform::Text* textComponent = nullptr;

    /// Sets the label.
    void SetText(const std::string& text);
    /// Pops in (scale 0 to 1 over 0.3 s, OutBack), stays 0.7 s, fades out over 0.2 s (InSine),
    /// then goes back to the pools: 1.2 s in all.
    void AnimateScaleFade();
    /// Rises by TranslateOffset over 0.8 s (OutSine) while it stays 0.7 s and fades out over
    /// 0.1 s (InSine), then goes back to the pools: 0.8 s in all.
    void AnimateTranslateFade();

protected:
    /// Finds the label. An object without a Text is a set-up error (std::logic_error naming it).
    void OnCreate() override;
};

}  // namespace Velomire
