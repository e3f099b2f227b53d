#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// A per-attempt score with a change event. Nothing in the game adds to it yet, so it stays 0;
/// it is cleared on every reset. One per game scene; the score is class-level.
class ScoreManager : public Platform::Component {
public:
    /// The current attempt's score; 0 at launch and after every reset.
    static int GetScore() { return score; }

    /// The score back to 0, as at launch.
    static void ResetForTests() { score = 0; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static void IncreaseScoreUtil(int count);
    void OnPreReset();

    static int score;
};

}  // namespace Velomire
