/*
 * Synthesises the game's sound effects in code, plays them in answer to global events, and bends
 * one continuous hum to the motion of the player's wheel. OnCreate builds the clips and
 * subscribes; the effect handlers then go through Play, which drops the clip while the stored
 * sound setting is off. Separately, OnUpdate follows the current player and steers the hum's pitch
 * and loudness. Clips and hum are function-level statics, so they outlive any one component.
 */
#include "game/services/SoundManager.h"

#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/audio/Audio.h"
#include "platform/audio/ClipBuilder.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/storage/PlayerSettings.h"

#include <algorithm>
#include <cmath>

namespace Velomire {

using Platform::ClipBuilder;
using Quarnix::Callback;
using Quarnix::Events;
using Wave = Platform::ClipBuilder::Wave;

namespace {

// The countdown raises its haptic tick four times, the last at the peak of "Go!".
constexpr int kCountdownTicks = 4;
// Landings shorter than the player's long flight make no thump, as they make no pulse.
constexpr float kLandingFlight = PlayerManager::LongFlightTime;
// Loudest hum, so the effects stay on top of it.
constexpr float kHumLevel = 0.32f;
// Speed at which the hum is at its full loudness, m/s.
constexpr float kHumFullSpeed = 16.0f;

SoundManager::Clips MakeClips() {
    SoundManager::Clips c;
    const ClipBuilder::Envelope pluck{0.003f, 0.05f};
    c.countdownBeat = ClipBuilder("countdown_beat", 0.18f)
                          .Tone(0.0f, 0.18f, 660.0f, 640.0f, Wave::Square, 0.5f, pluck)
                          .Tone(0.0f, 0.18f, 1320.0f, 1280.0f, Wave::Sine, 0.3f, pluck)
                          .Build(0.7f);
    c.go = ClipBuilder("go", 0.5f)
               .Tone(0.0f, 0.5f, 880.0f, 1760.0f, Wave::Square, 0.4f, {0.004f, 0.2f})
               .Tone(0.0f, 0.5f, 1320.0f, 2640.0f, Wave::Triangle, 0.4f, {0.004f, 0.2f})
               .Build(0.8f);
    // Two notes back to back: the second starts at 0.07 s, where the first ends, and its 0.19 s
    // fill the clip to 0.26 s.
    c.coin = ClipBuilder("coin", 0.26f)
                 .Tone(0.0f, 0.07f, 988.0f, 988.0f, Wave::Triangle, 0.6f, {0.002f, 0.0f})
                 .Tone(0.07f, 0.19f, 1319.0f, 1319.0f, Wave::Triangle, 0.6f, {0.002f, 0.08f})
                 .Tone(0.07f, 0.19f, 2638.0f, 2638.0f, Wave::Sine, 0.2f, {0.002f, 0.05f})
                 .Build(0.6f);
    c.landing = ClipBuilder("landing", 0.3f)
                    .Tone(0.0f, 0.3f, 120.0f, 45.0f, Wave::Sine, 0.9f, {0.002f, 0.09f})
                    .Noise(0.0f, 0.2f, 0.08f, 0.6f, {0.001f, 0.05f})
                    .Build(0.9f);
    ClipBuilder win("win", 1.0f);
    const float arpeggio[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        const float start = 0.11f * static_cast<float>(i);
        // Notes start 0.11 s apart but last 0.16 s, so neighbours overlap by 0.05 s; the last
        // starts at 0.33 s and rings for the remaining 0.67 s.
        const float length = i == 3 ? 1.0f - start : 0.16f;
        win.Tone(start, length, arpeggio[i], arpeggio[i], Wave::Square, 0.35f, {0.004f, i == 3 ? 0.3f : 0.08f});
        win.Tone(start, length, arpeggio[i] * 2.0f, arpeggio[i] * 2.0f, Wave::Sine, 0.2f, {0.004f, 0.1f});
    }
    c.win = win.Build(0.8f);
    ClipBuilder loss("loss", 0.9f);
    const float fall[] = {392.0f, 329.63f, 261.63f};
    for (int i = 0; i < 3; ++i) {
        const float start = 0.2f * static_cast<float>(i);
        const float length = i == 2 ? 0.9f - start : 0.22f;
        // The last note sags, the way a disappointed "aww" does.
        const float to = i == 2 ? fall[i] * 0.94f : fall[i];
        loss.Tone(start, length, fall[i], to, Wave::Saw, 0.3f, {0.01f, i == 2 ? 0.25f : 0.12f});
        // The second voice is tuned 0.6% sharp, 394.35 against 392 Hz on the first note, so the
        // pair beats slowly instead of fusing.
        loss.Tone(start, length, fall[i] * 1.006f, to * 1.006f, Wave::Triangle, 0.3f, {0.01f, 0.15f});
    }
    c.loss = loss.Build(0.7f);
    c.click = ClipBuilder("click", 0.05f)
                  .Tone(0.0f, 0.05f, 1800.0f, 900.0f, Wave::Sine, 0.6f, {0.001f, 0.012f})
                  .Noise(0.0f, 0.02f, 0.6f, 0.3f, {0.0005f, 0.005f})
                  .Build(0.5f);
    return c;
}

}  // namespace

// A missing key reads as 1, so sound is on until the player turns it off.
bool SoundManager::IsSoundEnabled() { return Platform::PlayerSettings::GetInt(SoundKey, 1) == 1; }

// The setting is written before the event is raised, so OnButton already sees the new value:
// switching on is confirmed by a click, switching off is silent.
void SoundManager::ToggleSound() {
    Platform::PlayerSettings::SetInt(SoundKey, IsSoundEnabled() ? 0 : 1);
    Events::RequestRigidVibration.Call();
}

// Built on the first call and kept; OnCreate calls this early so that no synthesis falls in the
// middle of a race.
const SoundManager::Clips& SoundManager::GetClips() {
    static const Clips clips = MakeClips();
    return clips;
}

WheelHum& SoundManager::GetHum() {
    static WheelHum hum;
    return hum;
}

void SoundManager::ResetForTests() { GetHum().Steer(0.0f, 0.0f); }

// Pitch follows the wheel's turning rate, speed over radius: 10 m/s on a 0.5 m wheel is 20 rad/s,
// giving 110 Hz, and a smaller wheel hums higher. The radius floor keeps a zero radius from
// dividing by zero.
float SoundManager::HumFrequency(float speed, float radius) {
    const float turning = std::fabs(speed) / std::max(radius, 0.05f);
    return std::clamp(50.0f + 3.0f * turning, 40.0f, 400.0f);
}

// Loudness grows linearly up to kHumFullSpeed: 8 m/s gives 0.16 on the ground and a quarter of
// that, 0.04, in the air.
float SoundManager::HumVolume(float speed, bool grounded) {
    const float level = kHumLevel * std::clamp(std::fabs(speed) / kHumFullSpeed, 0.0f, 1.0f);
    return grounded ? level : level * 0.25f;
}

void SoundManager::OnCreate() {
    GetClips();
    Events::CountdownStarted += Callback<>::Bind<&SoundManager::OnCountdownStarted>(this);
    Events::RequestContiniousRigidVibration += Callback<>::Bind<&SoundManager::OnCountdownTick>(this);
    Events::GameStarted += Callback<>::Bind<&SoundManager::OnGameStarted>(this);
    Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&SoundManager::OnCoinPickUp>(this);
    Events::GameSucceed += Callback<>::Bind<&SoundManager::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&SoundManager::OnGameLosed>(this);
    Events::RequestRigidVibration += Callback<>::Bind<&SoundManager::OnButton>(this);
    Events::ResetAvailable += Callback<>::Bind<&SoundManager::OnButton>(this);
    Events::ApplicationPaused += Callback<>::Bind<&SoundManager::OnPaused>(this);
}

void SoundManager::OnDestroy() {
    Events::CountdownStarted -= Callback<>::Bind<&SoundManager::OnCountdownStarted>(this);
    Events::RequestContiniousRigidVibration -= Callback<>::Bind<&SoundManager::OnCountdownTick>(this);
    Events::GameStarted -= Callback<>::Bind<&SoundManager::OnGameStarted>(this);
    Events::CoinPickUp -= Callback<Quarnix::Core::Base*>::Bind<&SoundManager::OnCoinPickUp>(this);
    Events::GameSucceed -= Callback<>::Bind<&SoundManager::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&SoundManager::OnGameLosed>(this);
    Events::RequestRigidVibration -= Callback<>::Bind<&SoundManager::OnButton>(this);
    Events::ResetAvailable -= Callback<>::Bind<&SoundManager::OnButton>(this);
    Events::ApplicationPaused -= Callback<>::Bind<&SoundManager::OnPaused>(this);
    // The landing callback sits on the character rather than in Events, so it is released
    // separately.
    Follow(nullptr);
    GetHum().Steer(0.0f, 0.0f);
}

void SoundManager::Play(const Platform::SoundClip& clip, float volume) {
    if (IsSoundEnabled()) Platform::Audio::Get().Play(clip, volume);
}

// The early return makes this cheap to call every frame and keeps the same character from being
// subscribed twice; nullptr only lets go of the old one.
void SoundManager::Follow(Character* player) {
    if (player == followed) return;
    if (followed) followed->onTouchedGround -= Callback<float>::Bind<&SoundManager::OnPlayerLanded>(this);
    followed = player;
    if (followed) followed->onTouchedGround += Callback<float>::Bind<&SoundManager::OnPlayerLanded>(this);
}

void SoundManager::OnUpdate() {
    Character* player = PlayerManager::GetPlayer();
    Follow(player);
    // Both stay zero unless every condition below holds, and Steer runs regardless, so the hum
    // falls silent as soon as the race ends, the player goes or sound is switched off.
    float frequency = 0.0f;
    float volume = 0.0f;
    const bool racing = GameManager::IsGameStarted() && !GameManager::IsGameSucceed() && !GameManager::IsGameLosed();
    if (player && racing && IsSoundEnabled()) {
        const Platform::RigidBody2D* body = player->GetBody();
        const auto* wheel = player->GetComponent<Platform::CircleCollider2D>();
        const CharacterGroundDetector* ground = player->GetGroundDetector();
        if (body && wheel) {
            const float speed = body->GetLinearVelocity().Length();
            frequency = HumFrequency(speed, wheel->GetRadius());
            // Without a ground detector the wheel counts as grounded and hums at full level.
            volume = HumVolume(speed, !ground || ground->IsTouching());
        }
    }
    GetHum().Steer(frequency, volume);
}

void SoundManager::OnCountdownStarted() { countdownTicks = 0; }

void SoundManager::OnCountdownTick() {
    // Coins and landings ask for the same pulse, but only once the race runs; before it, every
    // tick is the countdown's.
    if (countdownTicks < 0 || GameManager::IsGameStarted()) return;
    // Ticks one to three play the beat; the fourth plays "go" and sets -1, which ignores further
    // ticks until the next CountdownStarted.
    ++countdownTicks;
    if (countdownTicks < kCountdownTicks) {
        Play(GetClips().countdownBeat, 0.8f);
    } else {
        Play(GetClips().go, 0.9f);
        countdownTicks = -1;
    }
}

// Disarms the counter even if the race starts before the fourth tick.
void SoundManager::OnGameStarted() { countdownTicks = -1; }

void SoundManager::OnCoinPickUp(Quarnix::Core::Base*) { Play(GetClips().coin, 0.7f); }

void SoundManager::OnGameSucceed() { Play(GetClips().win, 0.9f); }

void SoundManager::OnGameLosed() { Play(GetClips().loss, 0.9f); }

void SoundManager::OnButton() {
    const long long frame = GetObject().GetScene().GetTime().frameCount;
    // Two events lead here, so when both arrive in one frame only the first makes a click.
    if (frame == lastClickFrame) return;
    lastClickFrame = frame;
    Play(GetClips().click, 0.6f);
}

// Silences the hum at once; the next OnUpdate sets it again from the player's state.
void SoundManager::OnPaused() { GetHum().Steer(0.0f, 0.0f); }

void SoundManager::OnPlayerLanded(float flyTime) {
    if (flyTime <= kLandingFlight) return;
    // Longer flights land louder: 0.8 s gives 0.85, and from 1.1 s on the volume stays at 1.
    Play(GetClips().landing, std::clamp(0.45f + 0.5f * flyTime, 0.45f, 1.0f));
}

}  // namespace Velomire
