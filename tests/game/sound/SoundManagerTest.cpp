/*
 * Drives a SoundManager, built into a test scene with two music sources and five generated clips,
 * and reads the outcome from its maps, the request lists of its audio sources and the stored
 * preferences. Whether an effect may play, and how loud, depends on what sfxPlayInfo still counts
 * as playing, so the tests step frames or wait between plays to release earlier ones. The numeric
 * helpers are checked by arithmetic instead: known roots for NewtonMethod, and a series summed
 * again for the attenuation rate.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/AudioClip.h"
#include "engine/core/Scene.h"
#include "sound/NewtonMethod.h"
#include "sound/SoundManager.h"
#include "support/TestEngine.h"

namespace {

// Makes a mono clip of constant samples at 44100 per second, so only its length matters: 0.8 s
// gives about 35280 samples.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<const engine::AudioClip>(
      name, 44100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100), 1000));
}

// A sound manager set up as the first scene carries it: two music sources, an effect parent
// and its clip list.
class SoundManagerTest : public testing_support::EngineTest {
 protected:
  // The base must be set up first, because Build creates its objects in the scene.
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }
  void Build() {
    auto& root = scene().CreateObject("SoundManager");
    auto& manager = root.AddComponent<SoundManager>();
    manager.asBGM = &root.AddChild("BGM").AddComponent<engine::AudioSource>();
    manager.asBGM2 = &root.AddChild("BGM2").AddComponent<engine::AudioSource>();
    manager.trSFXContents = &root.AddChild("SFX");
    manager.audioClipList = {Clip("Bgm", 30), Clip("Other", 20), Clip("sfx-woosh", 0.8f), Clip("sfx-complate", 0.9f),
                             Clip("sfx-short", 0.3f)};
    // The sources and clips are assigned before this frame, so the manager has them when its first
    // frame runs.
    Frames(1);
  }
  // Looked up anew at each call, so it finds the current manager even after a test has replaced
  // the engine.
  SoundManager& sm() { return *SoundManager::i(); }
  // Throws if the effect has no source yet, so it is for effects that have been played at least
  // once.
  const std::deque<engine::AudioSource::Request>& Played(const std::string& effect) {
    return sm().sfxObjects.at(effect)->requests();
  }
};

TEST_F(SoundManagerTest, TheLookupFindsTheSceneCarriedManagerWithItsClips) {
  EXPECT_EQ(sm().object().name(), "SoundManager");
  EXPECT_EQ(sm().audioCollect.size(), 5u);
  EXPECT_TRUE(sm().asBGM);
  EXPECT_TRUE(sm().object().surviveSceneChange());
}

TEST_F(SoundManagerTest, FirstPlayByNameSoundsAtHalfThenByTheVolumeRule) {
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  ASSERT_EQ(Played("sfx-woosh").size(), 1u);
  EXPECT_FLOAT_EQ(Played("sfx-woosh").back().volume, 0.5f) << "the first play of a name goes through the by-clip form";
  // A clip is released 0.5 s before its end, so the 0.8 s one is free after about 0.3 s.
  Wait(0.5f);
  EXPECT_TRUE(sm().sfxPlayInfo.empty()) << "released 0.5 s before its end";
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  EXPECT_FLOAT_EQ(Played("sfx-woosh").back().volume, 0.95f) << "alone it sounds at 1 - 1/20";
  // Releases the effect again; otherwise the play of the same name below would be refused and the
  // count of two would not come about.
  Wait(0.5f);
  sm().PlaySFX("sfx-complate", SoundLayer::UI, 1, false);
  EXPECT_FLOAT_EQ(Played("sfx-complate").back().volume, 0.5f);
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  EXPECT_FLOAT_EQ(Played("sfx-woosh").back().volume, 0.9f) << "two effects counted as playing give 1 - 2/20";
}

TEST_F(SoundManagerTest, AnEffectStillCountedAsPlayingIsRefusedUnlessForced) {
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  EXPECT_EQ(Played("sfx-woosh").size(), 1u) << "the same effect twice in one frame plays once";
  // Three frames are well short of the 0.3 s after which this effect is released, so it is the
  // force flag that lets the next play through.
  Frames(3);
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1.5f, true);
  EXPECT_EQ(Played("sfx-woosh").size(), 2u);
  EXPECT_FLOAT_EQ(Played("sfx-woosh").back().pitch, 1.5f);
  EXPECT_FLOAT_EQ(sm().sfxPlayInfo.at("sfx-woosh"), 0.8f) << "a forced play counts from the full length again";
}

// At 0.3 s the clip is shorter than the 0.5 s release margin, so it is already due when the next
// frame runs.
TEST_F(SoundManagerTest, ShortClipsAreReleasedAtTheNextFrame) {
  sm().PlaySFX("sfx-short", SoundLayer::UI, 1, false);
  EXPECT_EQ(sm().sfxPlayInfo.count("sfx-short"), 1u);
  Frames(1);
  EXPECT_EQ(sm().sfxPlayInfo.count("sfx-short"), 0u);
}

TEST_F(SoundManagerTest, MutedEffectsOrADisabledLayerDoNothingAtAll) {
  sm().SetSfxMute(true);
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  EXPECT_TRUE(sm().sfxObjects.empty()) << "no source is made while muted";
  EXPECT_TRUE(sm().sfxPlayInfo.empty());
  sm().SetSfxMute(false);
  // The mask starts at 17, which is 16 + 1. Taking out the UI layer removes 16 and leaves 1, which
  // still lets Ingame effects play.
  sm().maskLayer(SoundLayer::UI);
  EXPECT_EQ(sm().soundLayer, 1);
  sm().PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  EXPECT_TRUE(sm().sfxObjects.empty());
  sm().PlaySFX("sfx-woosh", SoundLayer::Ingame, 1, false);
  EXPECT_EQ(sm().sfxObjects.size(), 1u);
}

// SetLayer adds bits and maskLayer removes them; repeating either changes nothing. Muting blocks
// the removal but not the adding, so the last two steps both end at 17.
TEST_F(SoundManagerTest, LayersChangeOnlyAsTheRulesSay) {
  sm().SetLayer(SoundLayer::UI);
  EXPECT_EQ(sm().soundLayer, 17) << "an enabled layer stays";
  sm().maskLayer(SoundLayer::UI);
  EXPECT_EQ(sm().soundLayer, 1);
  sm().maskLayer(SoundLayer::UI);
  EXPECT_EQ(sm().soundLayer, 1) << "masking a disabled layer changes nothing";
  sm().SetSfxMute(true);
  sm().SetLayer(SoundLayer::UI);
  EXPECT_EQ(sm().soundLayer, 17) << "muted, SetLayer still adds bits";
  sm().maskLayer(SoundLayer::UI);
  EXPECT_EQ(sm().soundLayer, 17) << "muted, maskLayer removes none";
}

TEST_F(SoundManagerTest, MusicIsNotRestartedAndMuteFollowsTheStoredSetting) {
  sm().PlayBGM("Bgm");
  ASSERT_TRUE(sm().GetBGMClip());
  EXPECT_EQ(sm().GetBGMClip()->name(), "Bgm");
  EXPECT_TRUE(sm().asBGM->isPlaying());
  // Counted before the second channel starts. The two calls that follow may add one request
  // between them, so a restart of the piece on top of the interruption would show.
  const auto requests = sm().asBGM->requests().size();
  sm().PlayBGM2("Other");
  EXPECT_FALSE(sm().asBGM->isPlaying()) << "the second channel interrupts the main one";
  sm().PlayBGM("Bgm");
  EXPECT_EQ(sm().asBGM->requests().size(), requests + 1) << "the same piece is neither restarted nor started";
  // Stopping the second channel has to bring the interrupted piece back without another PlayBGM.
  sm().StopBGM2();
  EXPECT_TRUE(sm().asBGM->isPlaying());
  sm().SetBgmMute(true);
  EXPECT_TRUE(sm().asBGM->mute);
  EXPECT_TRUE(sm().asBGM2->mute);
  EXPECT_EQ(engine_->prefs().GetInt("BgmMute"), 1);
  // Called without a name, it would unmute the channels, but the stored setting wins.
  sm().PlayBGM();
  EXPECT_TRUE(sm().asBGM->mute) << "unmuting the channels does nothing while the setting says muted";
  sm().PlayBGM("Unknown");
  EXPECT_EQ(sm().GetBGMClip()->name(), "Bgm") << "an unknown name plays nothing";
}

TEST_F(SoundManagerTest, StoredMuteSettingsApplyAtTheNextStart) {
  engine_->prefs().SetInt("BgmMute", 1);
  engine_->prefs().SetInt("SfxMute", 1);
  // Ends the old engine after the settings are written; SetUp then builds a fresh one with a new
  // manager, which can know of them only through the stored preferences.
  engine_.reset();
  SetUp();
  EXPECT_TRUE(sm().IsBgmMute());
  EXPECT_TRUE(sm().IsSfxMute());
  EXPECT_TRUE(sm().asBGM->mute) << "the music sources start muted";
}

TEST(NewtonMethodTest, FindsRootsAndStopsWhereTheRulesSay) {
  auto f = [](float x) { return x * x - 2; };
  auto d = [](float x) { return 2 * x; };
  EXPECT_NEAR(NewtonMethod::run(f, d, 1, 100), std::sqrt(2.f), 1e-4);
  EXPECT_FLOAT_EQ(NewtonMethod::run(f, d, 3, 0), 3) << "no steps returns the start value";
  // From x = 3 the value is 7 and the slope 6, so one step leads to 3 - 7/6, about 1.833.
  EXPECT_FLOAT_EQ(NewtonMethod::run(f, d, 3, 1), 3 - 7.f / 6) << "one step";
}

// The rate p must make v + v*p + v*p^2 and so on, over `count` terms, add up to 1. For 0.5 and 4
// effects p is about 0.544, giving roughly 0.5 + 0.272 + 0.148 + 0.080.
TEST_F(SoundManagerTest, AttenuationRatioMakesTheSeriesSumToOne) {
  struct Case {
    float initVolume;
    int count;
  };
  for (Case c : {Case{0.5f, 4}, Case{0.3f, 5}, Case{0.2f, 8}}) {
    float p = sm().calcAttenuateRate(c.initVolume, c.count);
    float sum = 0, term = c.initVolume;
    // The term is multiplied after it is added, so the first effect counts at its full initial
    // volume.
    for (int k = 0; k < c.count; ++k, term *= p) sum += term;
    EXPECT_NEAR(sum, 1, 1e-3) << "initVolume " << c.initVolume << ", " << c.count << " effects: p = " << p;
  }
}

}  // namespace
