#include "platform/audio/Audio.h"

#include "platform/audio/NullAudio.h"

namespace Platform {

namespace {

struct AudioState {
    NullAudio fallback;
    Audio* current = nullptr;
};

AudioState& State() {
    static AudioState state;
    return state;
}

}  // namespace

Audio& Audio::Get() {
    AudioState& s = State();
    return s.current ? *s.current : s.fallback;
}

void Audio::Set(Audio* audio) { State().current = audio; }

}  // namespace Platform
