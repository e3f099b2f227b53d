#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// Keeps the number of levels won in the settings store and advances it after every win.
class LevelsManager : public Platform::Component {
public:
    /// Settings-store key of the number of levels won.
    static constexpr const char* LevelKey = "level";

    /// The current level number, 1-based: levels won plus 1, never below 1 nor past the largest int.
    static int GetLevel();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnRequestLevelIncrease();
};

}  // namespace Velomire
