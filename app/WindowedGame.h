#pragma once

#include <string>

namespace Velomire::App {

class GameRuntime;

/// Plays a started game in a real window: pumps the window's input into the UI event system,
/// runs one loop frame per displayed frame on real time, draws and presents. With a screenshot
/// asked for, it runs on the fixed 1/60 s clock instead and saves a PNG at the asked moment.
class WindowedGame {
public:
    explicit WindowedGame(GameRuntime& runtime);

    /// Runs until the window closes (or the screenshot is taken); returns the exit code.
    int Run();

private:
    GameRuntime& runtime;
};

}  // namespace Velomire::App
