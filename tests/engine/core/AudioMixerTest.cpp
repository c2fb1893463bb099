/*
 * Tests how sounds are mixed into interleaved 16-bit stereo and how long each voice lives. The
 * first tests go through AudioSource components and the engine's own mixer, using constant-level
 * clips whose loudness and length are easy to predict. The later ones feed two separate mixers the
 * same voices, one cutting hard and one fading, and compare their output. Mixing is what moves
 * time forward, so the order and size of the mixed blocks decide where each sound stands.
 */
#include <algorithm>
#include <cmath>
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
    // One channel at 44100 Hz with the same level in every sample, so 0.1 s is 4410 frames and the
    // level can be read from any frame.
    return std::make_shared<const engine::AudioClip>(
        name, 44100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100), level));
  }
  // Mixing a block also advances the voices by that many frames, so some tests call this just to
  // let time pass and ignore the result.
  int Peak(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    engine_->mixer().Mix(out.data(), frames);
    int peak = 0;
    // Magnitudes are taken as int because that of -32768 does not fit in 16 bits.
    for (auto s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }
  // Each call makes a new object with its own source, so a test keeps the reference instead of
  // calling again.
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
  // As many frames as the whole clip has, so it ends here however much the earlier blocks used.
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
  // Twenty times the 2205 frames of either clip: the one-shot is long over and the loop has
  // wrapped many times.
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
  // Deactivating the object ends the one-shot as well as the main sound.
  EXPECT_EQ(engine_->mixer().voiceCount(), 0);
  source.object().SetActive(true);
  source.Play();
  // The reference to the source is dead after this, so the last check asks the mixer alone.
  scenes().DestroyImmediate(source.object());
  EXPECT_EQ(engine_->mixer().voiceCount(), 0);
}

TEST_F(AudioMixerTest, ManyLoudVoicesStayWithinRange) {
  auto& source = Source();
  // Twelve voices of 30000 add up to 360000 before any limiting, about eleven times what a sample
  // can hold.
  for (int i = 0; i < 12; ++i) source.PlayOneShot(Tone("loud", 0.1f, 30000));
  int peak = Peak(1000);
  EXPECT_GT(peak, 20000);
  EXPECT_LE(peak, 32767);
}

// --- Fades across a skip in time and out of silence ---

constexpr int kPeriod = 100;  // frames of one period of the test tone: 441 Hz

std::shared_ptr<const engine::AudioClip> Sine(const std::string& name, int periods, std::int16_t level) {
  // A whole number of periods lets the clip loop without a seam; a jump there would be mistaken
  // for a click by the tests below.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(periods) * kPeriod);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(level * std::sin(2 * 3.14159265358979 * i / kPeriod)));
  return std::make_shared<const engine::AudioClip>(name, 44100, 1, std::move(samples));
}

std::vector<std::int16_t> Mixed(engine::AudioMixer& mixer, int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  mixer.Mix(out.data(), frames);
  return out;
}

// Largest change between neighbouring frames of either channel, over [begin, end) frames.
int LargestStep(const std::vector<std::int16_t>& sound, int begin, int end) {
  int largest = 0;
  // A frame is compared with the one before it, so the step into begin is included and frame 0,
  // which has no predecessor, is skipped.
  for (int f = std::max(begin, 1); f < end; ++f)
    for (int c = 0; c < 2; ++c) largest = std::max(largest, std::abs(sound[f * 2 + c] - sound[(f - 1) * 2 + c]));
  return largest;
}

void Append(std::vector<std::int16_t>& to, const std::vector<std::int16_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

struct SkipCase {
  const char* name;
  int skip;
  int frames;
  bool plainClicks;  // plain Advance then Mix jumps at the cut by far more than the tone moves
  bool smooth;       // the fade is long enough to keep every step within the tone's own
  int voicesAfter;   // of the four in TimeIsKept, after the prior block, the skip and the frames
};

constexpr int kPrior = 1024;  // frames mixed before the skip
// With a period of 100 frames, a skip of 2050 is 20.5 periods. It moves the tone from frame 1024,
// near its crest, to 3074, near its trough, which is about the worst jump a cut can make. A false
// flag merely leaves that check out for the case.
constexpr SkipCase kSkipCases[] = {
    {"no skip", 0, 1024, false, true, 3},
    {"skip shorter than the fade", 37, 1024, true, true, 3},
    {"skip of one fade", engine::AudioMixer::kFadeFrames, 1024, true, true, 3},
    {"half a period, into frames shorter than the fade", 2050, 100, true, true, 3},
    {"long frame after a hitch: a sound ends inside the skip", 5748, 3072, true, true, 2},
    {"a single frame", 2050, 1, true, false, 3},
    {"no frames", 2050, 0, false, false, 3},
};

TEST_F(AudioMixerTest, MixAfterSkipCrossfadesTheCutWithoutAClick) {
  auto& source = Source();
  auto tone = Sine("tone", 50, 24000);
  engine::AudioMixer unbroken;
  unbroken.Add({tone, engine::Handle<engine::AudioSource>(&source), 0, 1, true, false});
  auto steady = Mixed(unbroken, 8820);
  // The steepest change of the uninterrupted tone is the yardstick for what counts as a click.
  const int toneStep = LargestStep(steady, 0, 8820);
  // Guards the yardstick: with a silent or very weak tone the comparisons below would say nothing.
  ASSERT_GT(toneStep, 1000);

  for (const SkipCase& c : kSkipCases) {
    SCOPED_TRACE(c.name);
    engine::AudioMixer plain, faded;
    for (auto* mixer : {&plain, &faded})
      mixer->Add({tone, engine::Handle<engine::AudioSource>(&source), 0, 1, true, false});
    auto plainSound = Mixed(plain, kPrior), fadedSound = Mixed(faded, kPrior);
    // The hard cut: Advance moves the voices on without producing sound, and the next Mix starts
    // from the new position. MixAfterSkip takes the same skip and covers the seam with a
    // crossfade.
    plain.Advance(c.skip);
    Append(plainSound, Mixed(plain, c.frames));
    std::vector<std::int16_t> block(static_cast<std::size_t>(c.frames) * 2);
    faded.MixAfterSkip(block.data(), c.frames, c.skip);
    Append(fadedSound, block);
    // Another 512 frames from ordinary Mix show whether the sound also continues smoothly after
    // the block.
    Append(plainSound, Mixed(plain, 512));
    Append(fadedSound, Mixed(faded, 512));
    const int total = kPrior + c.frames + 512;

    if (c.plainClicks) {
      // The range holds one frame, so this looks at the single step across the cut.
      EXPECT_GT(LargestStep(plainSound, kPrior, kPrior + 1), 3 * toneStep) << "plain cut clicks";
    }
    if (c.smooth) {
      // Half as much again as the tone's own steepest step allows for two overlapping copies
      // during the fade.
      EXPECT_LE(LargestStep(fadedSound, 0, total), toneStep * 3 / 2) << "faded cut";
    }
    if (c.skip == 0) {
      EXPECT_EQ(fadedSound, plainSound) << "without a skip it is Mix";
    }
    // Past the fade the sound is the same as without it.
    const int fadeEnd = kPrior + std::min(c.frames, engine::AudioMixer::kFadeFrames);
    EXPECT_TRUE(std::equal(fadedSound.begin() + fadeEnd * 2, fadedSound.end(), plainSound.begin() + fadeEnd * 2));
  }
}

TEST_F(AudioMixerTest, MixAfterSkipKeepsTimeSoSoundsEndOnTime) {
  auto& a = Source();
  auto& b = Source();
  // Pitch belongs to the source, so it also speeds up the one-shot on a: 2205 clip frames last
  // 2205 / 1.3, about 1697 output frames.
  a.pitch = 1.3f;  // positions step by fractions of a clip frame
  auto loop = Sine("loop", 50, 12000);
  auto shortShot = Tone("short", 0.05f, 6000);  // ends at frame ~1697, inside every skip past 673
  auto ending = Tone("ending", 0.1f, 5000);     // b's main sound: ends at frame 4410
  auto longShot = Sine("long", 441, 7000);

  for (const SkipCase& c : kSkipCases) {
    SCOPED_TRACE(c.name);
    engine::AudioMixer plain, faded;
    for (auto* mixer : {&plain, &faded}) {
      // The four voices cover a loop, a one-shot that ends early, a main sound that ends in the
      // middle and a long one-shot at half volume. The skip of 5748 brings time to frame 6772,
      // past the 4410 of the main sound, which is why that case leaves two voices and not three.
      mixer->Add({loop, engine::Handle<engine::AudioSource>(&a), 0, 1, true, false});
      mixer->Add({shortShot, engine::Handle<engine::AudioSource>(&a), 0, 1, false, true});
      mixer->Add({ending, engine::Handle<engine::AudioSource>(&b), 0, 1, false, false});
      mixer->Add({longShot, engine::Handle<engine::AudioSource>(&b), 0, 0.5f, false, true});
      Mixed(*mixer, kPrior);
    }
    plain.Advance(c.skip);
    Mixed(plain, c.frames);
    std::vector<std::int16_t> block(static_cast<std::size_t>(c.frames) * 2);
    faded.MixAfterSkip(block.data(), c.frames, c.skip);

    EXPECT_EQ(faded.voiceCount(), c.voicesAfter);
    EXPECT_EQ(plain.voiceCount(), c.voicesAfter);
    // Voice counts alone could agree with a different sound missing, so the main sound of b is
    // compared as well.
    EXPECT_EQ(faded.IsPlayingMain(&b), plain.IsPlayingMain(&b));
    // Every voice is where it would be without the fade: what follows is the same, sample for
    // sample, through the ends of the remaining sounds.
    EXPECT_EQ(Mixed(faded, 44100), Mixed(plain, 44100));
    EXPECT_EQ(faded.voiceCount(), 1) << "only the loop goes on";
  }
}

struct FadeInCase {
  const char* name;
  int frames;
  double firstStepShare;  // largest step out of silence, as a share of plain Mix's first step
};

constexpr FadeInCase kFadeInCases[] = {
    {"a whole fade", 2048, 0.01},
    {"frames shorter than the fade", 100, 0.025},
    {"a single frame", 1, 0.75},
    {"no frames", 0, 0},
};

TEST_F(AudioMixerTest, MixFadingInSetsInFromSilenceWithoutAClick) {
  auto& source = Source();
  auto loud = Tone("loud", 0.5f, 30000);  // a constant level: plain Mix leaps to it at once
  for (const FadeInCase& c : kFadeInCases) {
    SCOPED_TRACE(c.name);
    engine::AudioMixer plain, faded;
    for (auto* mixer : {&plain, &faded})
      mixer->Add({loud, engine::Handle<engine::AudioSource>(&source), 0, 1, true, false});
    auto plainSound = Mixed(plain, c.frames);
    std::vector<std::int16_t> fadedSound(static_cast<std::size_t>(c.frames) * 2);
    faded.MixFadingIn(fadedSound.data(), c.frames);
    if (c.frames > 0) {
      // One frame of zeros in front turns the entry from silence into a step that LargestStep can
      // see.
      fadedSound.insert(fadedSound.begin(), {0, 0});  // the silence before
      plainSound.insert(plainSound.begin(), {0, 0});
      const int plainStep = LargestStep(plainSound, 0, 2);
      ASSERT_GT(plainStep, 20000);
      EXPECT_LE(LargestStep(fadedSound, 0, c.frames + 1), plainStep * c.firstStepShare);
      // The added 1 is the silent frame put in front.
      const int fadeEnd = 1 + std::min(c.frames, engine::AudioMixer::kFadeFrames);
      EXPECT_TRUE(std::equal(fadedSound.begin() + fadeEnd * 2, fadedSound.end(), plainSound.begin() + fadeEnd * 2))
          << "past the fade it is Mix";
    }
    // In the case without frames this also shows that no fade is left pending: the next Mix starts
    // at full level.
    EXPECT_EQ(Mixed(faded, 4410), Mixed(plain, 4410)) << "time goes on as with Mix";
  }
}

}  // namespace
