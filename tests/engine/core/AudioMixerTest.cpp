#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/audio/AudioMixer.h"
#include "engine/core/audio/AudioSource.h"
#include "support/TestEngine.h"

namespace {

class AudioMixerTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<const engine::AudioClip> Tone(const std::string& name, float seconds, std::int16_t level = 8000) {
    return std::make_shared<const engine::AudioClip>(
        name, 44100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100), level));
  }
  int Peak(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    engine_->mixer().Mix(out.data(), frames);
    int peak = 0;
    for (auto s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }
  engine::AudioSource& Source() { return scene().CreateObject("speaker").AddComponent<engine::AudioSource>(); }
};

TEST_F(AudioMixerTest, APlayingClipIsHeardUntilItEndsAndMuteSilencesIt) {
  auto& source = Source();
  source.clip = Tone("tone", 0.1f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_GT(Peak(1000), 4000);
  source.mute = true;
  EXPECT_EQ(Peak(1000), 0) << "a muted source plays silently";
  source.mute = false;
  Peak(4410);
  EXPECT_FALSE(source.isPlaying()) << "the clip has ended";
  EXPECT_EQ(Peak(100), 0);
}

TEST_F(AudioMixerTest, OneShotsOverlapAndLoopsGoOn) {
  auto& source = Source();
  source.clip = Tone("music", 0.05f);
  source.loop = true;
  source.Play();
  source.PlayOneShot(Tone("effect", 0.05f), 0.5f);
  EXPECT_EQ(engine_->mixer().voiceCount(), 2);
  Peak(44100);
  EXPECT_TRUE(source.isPlaying()) << "a looping clip keeps playing";
  EXPECT_EQ(engine_->mixer().voiceCount(), 1) << "the one-shot has ended";
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioMixerTest, HidingOrDestroyingASourceEndsItsSounds) {
  auto& source = Source();
  source.clip = Tone("tone", 1);
  source.Play();
  source.PlayOneShot(Tone("effect", 1));
  source.object().SetActive(false);
  EXPECT_EQ(engine_->mixer().voiceCount(), 0);
  source.object().SetActive(true);
  source.Play();
  scenes().DestroyImmediate(source.object());
  EXPECT_EQ(engine_->mixer().voiceCount(), 0);
}

TEST_F(AudioMixerTest, ManyLoudVoicesStayWithinRange) {
  auto& source = Source();
  for (int i = 0; i < 12; ++i) source.PlayOneShot(Tone("loud", 0.1f, 30000));
  int peak = Peak(1000);
  EXPECT_GT(peak, 20000);
  EXPECT_LE(peak, 32767);
}

}  // namespace
