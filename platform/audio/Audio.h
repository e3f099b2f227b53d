#pragma once

#include "platform/audio/SoundClip.h"

namespace Platform {

/// Plays the game's sounds: one-shot clips over a continuous hum voice whose pitch and loudness
/// the game steers every frame. The real one plays through SDL's audio device (built in app/);
/// headless runs use NullAudio, tests RecordingAudio.
class Audio {
public:
    virtual ~Audio() = default;
    /// Starts `clip` now at `volume` (0..1) over whatever plays already. The clip must outlive
    /// the audio service (the game keeps its clips for the whole run).
    virtual void Play(const SoundClip& clip, float volume) = 0;
    /// Where the hum should go: its pitch in Hz (usually 40-400) and loudness 0..1 (0 silences
    /// it). The voice glides there, so calling this every frame gives no clicks.
    virtual void SetHum(float frequency, float volume) = 0;

    /// The service the game uses; a do-nothing one until the program installs another.
    static Audio& Get();
    /// Installs `audio` (it must outlive its use); nullptr restores the do-nothing one.
    static void Set(Audio* audio);
};

}  // namespace Platform
