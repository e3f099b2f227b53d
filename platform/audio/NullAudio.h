#pragma once

#include "platform/audio/Audio.h"

namespace Platform {

/// Audio for headless runs: plays nothing.
class NullAudio : public Audio {
public:
    void Play(const SoundClip&, float) override {}
    void StartVoice(SynthVoice&) override {}
    void StopVoice(const SynthVoice&) override {}
};

}  // namespace Platform
