#pragma once

namespace Platform {

/// A continuous sound made sample by sample as it plays, for what no clip can hold: a sound that
/// follows the game from moment to moment. The game makes the voice, steers it through setters of
/// its own that are safe to call while the audio thread renders (atomics), and hands it to the
/// audio service (Audio::StartVoice), which mixes it under the clips until StopVoice.
class SynthVoice {
public:
    virtual ~SynthVoice() = default;
    /// Called on the audio thread: adds the next `frames` samples at `sampleRate` a second to
    /// `out` (which holds what other voices made). Must not allocate, lock or wait.
    virtual void Render(float* out, int frames, int sampleRate) = 0;
};

}  // namespace Platform
