#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// A per-attempt score, cleared on every reset. Nothing in the game scores, so it stays 0 and
/// there is no way to add to it; a mode that scores adds the adder, raising ScoreCountChanged.
/// One per game scene; the score is class-level.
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
    void OnPreReset();

    static int score;
};

}  // namespace Velomire
