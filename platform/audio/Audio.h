#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/audio/SynthVoice.h"

namespace Platform {

/// Plays the game's sounds: one-shot clips over continuous voices the game synthesises and
/// steers as it plays. The real one plays through SDL's audio device (built in app/); headless
/// runs use NullAudio, tests RecordingAudio.
class Audio {
public:
    virtual ~Audio() = default;
    /// Starts `clip` now at `volume` (0..1) over whatever plays already. The clip must outlive
    /// the audio service (the game keeps its clips for the whole run).
    virtual void Play(const SoundClip& clip, float volume) = 0;
    /// Mixes `voice` under the clips from now until StopVoice (starting one already playing
    /// changes nothing). From here its Render runs on the audio thread; the voice must outlive
    /// StopVoice or the audio service, whichever comes first.
    virtual void StartVoice(SynthVoice& voice) = 0;
    /// Stops mixing `voice`; once this returns the audio thread no longer touches it.
    virtual void StopVoice(const SynthVoice& voice) = 0;

    /// The service the game uses; a do-nothing one until the program installs another.
    static Audio& Get();
    /// Installs `audio` (it must outlive its use); nullptr restores the do-nothing one.
    static void Set(Audio* audio);
};

}  // namespace Platform
