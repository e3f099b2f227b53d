/*
 * Mixes one-shot clips and continuous synth voices into a single channel of floats. Play and
 * StartVoice fill fixed sets of slots in which a null pointer means free, and Render reads them
 * and frees the slots of clips that have ended. No lock is taken here, so calls from different
 * threads must be serialised by the caller.
 */
#include "platform/audio/Mixer.h"

#include "platform/engine/Errors.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Platform {

Mixer::Mixer(int rate) : sampleRate(rate) {
    if (rate < 8000 || rate > 192000) {
        throw std::invalid_argument("The audio mixer needs 8000 to 192000 samples a second, got " +
                                    std::to_string(rate) + ".");
    }
}

void Mixer::Play(const SoundClip& clip, float volume) {
    // Empty clips must not get a slot: the comparison below divides by the clip's length.
    if (clip.samples.empty() || !(volume > 0.0f)) return;
    Voice* slot = nullptr;
    for (Voice& v : voices) {
        if (!v.clip) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Every voice busy: the one closest to its end gives way.
        slot = &*std::max_element(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
            // Compares the fraction played, not the time left: a clip at 900 of 1000 samples gives
            // way before one at 5000 of 10000.
            return a.position / static_cast<double>(a.clip->samples.size()) <
                   b.position / static_cast<double>(b.clip->samples.size());
        });
    }
    slot->clip = &clip;
    slot->position = 0.0;
    // Source samples per output sample: a 22050 Hz clip in a 44100 Hz mixer advances 0.5, so each
    // sample is used twice.
    slot->step = static_cast<double>(clip.sampleRate) / static_cast<double>(sampleRate);
    slot->volume = std::min(volume, 1.0f);
}

void Mixer::StartVoice(SynthVoice& voice) {
    // A second slot for the same voice would render it twice per block.
    if (IsPlaying(voice)) return;
    for (SynthVoice*& slot : synthVoices) {
        if (!slot) {
            slot = &voice;
            return;
        }
    }
    Refuse("Mixer::StartVoice", "a voice was started while all " + std::to_string(SynthVoices) +
                                    " places for voices play; it stays silent.");
}

void Mixer::StopVoice(const SynthVoice& voice) {
    for (SynthVoice*& slot : synthVoices) {
        if (slot == &voice) slot = nullptr;
    }
}

bool Mixer::IsPlaying(const SynthVoice& voice) const {
    return std::find(synthVoices.begin(), synthVoices.end(), &voice) != synthVoices.end();
}

int Mixer::GetPlayingCount() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::Render(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (SynthVoice* synth : synthVoices) {
        // Voices share this buffer, so each has to add to it; overwriting would erase those before
        // it.
        if (synth) synth->Render(out, frames, sampleRate);
    }
    for (int i = 0; i < frames; ++i) {
        float sum = out[i];
        for (Voice& v : voices) {
            if (!v.clip) continue;
            const std::size_t index = static_cast<std::size_t>(v.position);
            if (index >= v.clip->samples.size()) {
                // Frees the slot for Play once the position has passed the last sample.
                v.clip = nullptr;
                continue;
            }
            sum += v.volume * v.clip->samples[index];
            v.position += v.step;
        }
        // A soft limit: loud moments bend instead of clipping harshly.
        out[i] = std::tanh(sum);
    }
}

}  // namespace Platform
