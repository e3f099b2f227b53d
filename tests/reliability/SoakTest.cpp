#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "framework/events/Events.h"

#include "platform/engine/Log.h"

#include "PlayerFolder.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// As many attempts under the sanitizers as in the plain build: a slow leak needs the long run to show.
constexpr int kAttempts = 300;
// Pools grow while the levels find their busiest moment (a few attempts, more when the machine is
// loaded and the bot's timing shifts); a leak keeps growing, so the last third must stay flat.
constexpr int kSettledAfter = kAttempts * 2 / 3;

std::size_t CountObjects(const Platform::SceneObject& object) {
    std::size_t count = 1;
    for (const auto& child : object.GetChildren()) count += CountObjects(*child);
    return count;
}

// Takes the size of every pool and of the whole scene each time a race starts.
class SizeSampler {
public:
    explicit SizeSampler(Velomire::App::GameRuntime& runtime) : runtime(runtime) {
        Quarnix::Events::GameStarted += Quarnix::Callback<>::Bind<&SizeSampler::OnGameStarted>(this);
    }
    ~SizeSampler() { Quarnix::Events::GameStarted -= Quarnix::Callback<>::Bind<&SizeSampler::OnGameStarted>(this); }

    struct Sizes {
        /// Elements under each pool holder ("pool.Coin" -> 120), handed out or waiting.
        std::map<std::string, std::size_t> pools;
        std::size_t sceneObjects = 0;
    };

    std::vector<Sizes> samples;

private:
    void OnGameStarted() {
        Sizes sizes;
        for (const auto& root : runtime.GetScene().GetRoots()) {
            sizes.sceneObjects += CountObjects(*root);
            if (root->GetName().rfind("pool.", 0) == 0) sizes.pools[root->GetName()] = root->GetChildren().size();
        }
        samples.push_back(std::move(sizes));
    }

    Velomire::App::GameRuntime& runtime;
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override { Velomire::UI::ResetClassState(); }
    void TearDown() override { Velomire::UI::ResetClassState(); }
};

TEST_F(SoakTest, ManyAttemptsInOneProcessKeepPoolsAndSceneFromGrowingAndLogNoError) {
    Reliability::PlayerFolder folder("soak");
    Velomire::App::Options options;
    options.headless = true;
    options.dataDir = folder.Path().string();
    options.seed = 11;
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
    std::vector<std::string> errors;
    Platform::Log::SetSink([&errors](Platform::LogLevel level, std::string_view message) {
        if (level == Platform::LogLevel::Error) errors.emplace_back(message);
    });
    {
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        SizeSampler sampler(runtime);
        Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create("smart"));
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        const bool finished = bot.Play(kAttempts, out);
        std::fclose(out);
        EXPECT_TRUE(finished);
        EXPECT_EQ(bot.GetResults().size(), static_cast<std::size_t>(kAttempts));

        ASSERT_GE(sampler.samples.size(), static_cast<std::size_t>(kAttempts));
        const SizeSampler::Sizes& settled = sampler.samples[kSettledAfter - 1];
        const SizeSampler::Sizes& last = sampler.samples.back();
        EXPECT_FALSE(settled.pools.empty()) << "no pool holder found in the scene";
        for (const auto& [pool, size] : last.pools) {
            auto before = settled.pools.find(pool);
            ASSERT_NE(before, settled.pools.end()) << pool << " appeared after attempt " << kSettledAfter;
            std::string trajectory;
            for (const SizeSampler::Sizes& sample : sampler.samples) {
                auto at = sample.pools.find(pool);
                trajectory += " " + std::to_string(at == sample.pools.end() ? 0 : at->second);
            }
            EXPECT_LE(size, before->second) << pool << " kept growing after attempt " << kSettledAfter
                                            << "; its size at each race start:" << trajectory;
        }
        EXPECT_LE(last.sceneObjects, settled.sceneObjects) << "the scene kept growing after attempt " << kSettledAfter;
    }
    Platform::Log::SetSink({});
    std::string logged;
    for (const std::string& e : errors) logged += e + "\n";
    EXPECT_TRUE(errors.empty()) << logged;
}

}  // namespace
