/*
 * Tests when sound effects start and when they stay silent, on an engine stepped by hand. The
 * fixture puts a SoundManager into the scene before each test; the tests then add buttons,
 * triggers or audio sources, step frames and read back the requests the sources recorded. Game
 * time moves on only through `Frames` and `Wait`, so a check falls at a known moment after the
 * click before it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/ui/Widgets.h"
#include "sound/ButtonSfx.h"
#include "sound/SoundManager.h"
#include "sound/SoundObject.h"
#include "support/TestEngine.h"

namespace {

// Fills the clip with 44100 equal, non-zero samples for each second, so 0.2 s gives 8820 of them.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<const engine::AudioClip>(
      name, 44100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100), 500));
}

class SoundObjectTest : public testing_support::EngineTest {
 protected:
  // The base goes first: `scene()` needs the engine and the scene it creates.
  void SetUp() override {
    EngineTest::SetUp();
    auto& root = scene().CreateObject("SoundManager");
    auto& manager = root.AddComponent<SoundManager>();
    manager.trSFXContents = &root.AddChild("SFX");
  }
  engine::Button& ButtonWithSound(const std::string& name, std::shared_ptr<const engine::AudioClip> clip) {
    auto& object = scene().CreateObject(name);
    auto& button = object.AddComponent<engine::Button>();
    object.AddComponent<ButtonSfx>().clip = std::move(clip);
    return button;
  }
  // A clip without an entry counts as 0. The lookup must not add entries, hence `find`: one test
  // checks the size of this same map.
  std::size_t Plays(const std::string& clip) {
    auto it = SoundManager::i()->sfxObjects.find(clip);
    return it == SoundManager::i()->sfxObjects.end() ? 0 : it->second->requests().size();
  }
};

TEST_F(SoundObjectTest, AButtonSoundsOnClickAtHalfVolumeAndNotWhileItsClipCountsAsPlaying) {
  auto clip = Clip("click", 1.0f);
  auto& first = ButtonWithSound("first", clip);
  auto& second = ButtonWithSound("second", clip);
  Frames(1);
  first.Click();
  ASSERT_EQ(Plays("click"), 1u);
  EXPECT_FLOAT_EQ(SoundManager::i()->sfxObjects.at("click")->requests().back().volume, 0.5f);
  // 5 frames are about 0.08 s, short of the 1 - 0.5 = 0.5 s during which the clip counts as
  // playing; the later wait brings the total to about 0.58 s, past that limit.
  Frames(5);
  second.Click();
  EXPECT_EQ(Plays("click"), 1u) << "within the clip's length less 0.5 s the second click is silent";
  Wait(0.5f);
  second.Click();
  EXPECT_EQ(Plays("click"), 2u);
}

TEST_F(SoundObjectTest, APointerTriggerSoundsOnPointerDownAndABareObjectStaysSilent) {
  auto& pad = scene().CreateObject("pad");
  auto& trigger = pad.AddComponent<engine::PointerTrigger>();
  pad.AddComponent<ButtonSfx>().clip = Clip("tick", 0.2f);
  auto& bare = scene().CreateObject("bare");
  auto& silent = bare.AddComponent<ButtonSfx>();
  silent.clip = Clip("never", 0.2f);
  Frames(1);
  ASSERT_EQ(trigger.entries.size(), 1u);
  trigger.Fire(engine::PointerEventKind::Down);
  EXPECT_EQ(Plays("tick"), 1u);
  EXPECT_EQ(Plays("never"), 0u);
  auto& empty = ButtonWithSound("empty", nullptr);
  Frames(1);
  empty.Click();
  EXPECT_EQ(SoundManager::i()->sfxObjects.size(), 1u) << "a button without a clip is silent";
}

TEST_F(SoundObjectTest, ASoundObjectPlaysOnShowOnlyWhenItsLayerMaySound) {
  auto& holder = scene().CreateObject("holder");
  // Hidden while it is put together, so that clip and layer are in place when it is first shown.
  holder.SetActive(false);
  auto& source = holder.AddComponent<engine::AudioSource>();
  source.clip = Clip("hum", 2);
  auto& sound = holder.AddComponent<SoundObject>();
  sound.soundLayer = SoundLayer::UI;
  holder.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  holder.SetActive(false);
  SoundManager::i()->maskLayer(SoundLayer::UI);
  holder.SetActive(true);
  EXPECT_FALSE(source.isPlaying()) << "a masked layer stops the source";
  EXPECT_EQ(source.requests().back().kind, "stop");
  holder.SetActive(false);
  // The mask is undone before muting, so the mute alone can explain the next silence.
  SoundManager::i()->SetLayer(SoundLayer::UI);
  SoundManager::i()->SetSfxMute(true);
  holder.SetActive(true);
  EXPECT_FALSE(source.isPlaying()) << "muted effects stop it too";
  holder.SetActive(false);
  SoundManager::i()->SetSfxMute(false);
  sound.soundLayer = static_cast<SoundLayer>(0);
  holder.SetActive(true);
  EXPECT_FALSE(source.isPlaying()) << "layer 0 never plays";
}

}  // namespace
