#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace Platform {
class Scene;
class SceneObject;
class Text;
}  // namespace Platform

namespace Velomire::UI {

/// The player's best race per level number, kept in the settings store: the fastest won race
/// ("best.time.<level>", milliseconds) and the richest tile the wheel came to rest on
/// ("best.tile.<level>", that tile's coins, won or lost). The start screen names them ("BEST
/// 34.8 s  TILE 1450") and a result screen says "NEW BEST" when the race beat one.
class BestResults : public Platform::Component {
public:
    /// The start screen's line and its plate (switched off while the level has no best yet).
    Platform::Text* startLine = nullptr;
    Platform::SceneObject* startPlate = nullptr;
    /// The result screens' lines, empty unless the race beat a best.
    Platform::Text* successLine = nullptr;
    Platform::Text* loseLine = nullptr;

    /// Adds the component to `canvas` and its lines: a plate under the start screen's level
    /// caption, and one line on each result screen between its coins and its button.
    static BestResults& Build(Platform::Scene& scene, Platform::SceneObject& canvas, Platform::SceneObject& start,
                              Platform::SceneObject& success, Platform::SceneObject& lose);

    static std::string TimeKey(int level) { return "best.time." + std::to_string(level); }
    static std::string TileKey(int level) { return "best.tile." + std::to_string(level); }
    /// "34.8 s" for 34 750 ms: tenths of a second, rounded.
    static std::string FormatTime(int milliseconds);
    /// The start screen's line for a level's stored bests; empty when it has none.
    static std::string StartText(int level);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnPreReset();
    void OnGameStarted();
    void OnGameSucceed();
    void OnGameLosed();
    void Record(bool won, Platform::Text* line);

    double raceStart = 0.0;
};

}  // namespace Velomire::UI
