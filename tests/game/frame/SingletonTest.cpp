/*
 * Checks the ways the game reaches its single instances: managers made by the lookup itself, scene
 * scripts that register when created, plain objects made on first use, and assets found among the
 * resource files. Small probe types take the place of real managers and assets. Their names
 * matter, since the manager's object is called ProbeManager and an asset file names TuningAsset as
 * its type. Instances can outlive a scene or an engine, so the asset fixture clears its own after
 * every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "frame/BaseSceneScript.h"
#include "frame/Debug.h"
#include "frame/MonoSingleton.h"
#include "frame/Singleton.h"
#include "frame/SingletonScriptableObject.h"
#include "support/TestEngine.h"

class ProbeManager : public MonoSingleton<ProbeManager> {
 public:
  int initalized = 0;
  void Initalize() override { ++initalized; }
  void Reset() override {}
};

class ProbeScript : public BaseSceneScript<ProbeScript> {};

struct Counter {
  int value = 0;
};

struct TuningAsset {
  int speed = 0;
  static std::shared_ptr<TuningAsset> FromJson(const nlohmann::json& doc) {
    auto asset = std::make_shared<TuningAsset>();
    // A document without a speed gives 0 instead of an error.
    asset->speed = doc.value("speed", 0);
    return asset;
  }
};

namespace {

using SingletonTest = testing_support::EngineTest;

TEST_F(SingletonTest, ALookupWithNoManagerAroundMakesOneNamedAfterTheTypeThatSurvivesSceneChanges) {
  ProbeManager* first = ProbeManager::i();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "ProbeManager");
  EXPECT_TRUE(first->object().surviveSceneChange());
  // The new scene is empty, so a manager found after the change can only be the one carried over.
  scenes().Register("Other", [](engine::Scene&) {});
  scenes().LoadSceneNow("Other");
  EXPECT_EQ(ProbeManager::i(), first);
  EXPECT_EQ(scenes().FindObject("ProbeManager"), &first->object());
}

TEST_F(SingletonTest, AnObjectThatAlreadyBearsTheNameReceivesTheComponent) {
  // The object exists without the component; the lookup has to add it here and not make a second
  // object of the same name.
  engine::SceneObject& named = scene().CreateObject("ProbeManager");
  ProbeManager* manager = ProbeManager::i();
  EXPECT_EQ(&manager->object(), &named);
}

TEST_F(SingletonTest, ALaterCopyLosesItsWholeObjectAndTheFirstStays) {
  ProbeManager* first = ProbeManager::i();
  scenes().Register("WithCopy", [](engine::Scene& s) {
    auto& holder = s.CreateObject("Holder");
    holder.AddComponent<ProbeManager>();
    holder.AddChild("Child");
  });
  scenes().LoadSceneNow("WithCopy");
  // A handle reads as empty once its object is destroyed, whereas a plain pointer would dangle
  // after the next frame.
  engine::Handle<engine::SceneObject> holder(scenes().FindObject("Holder"));
  EXPECT_TRUE(holder) << "destroyed at the end of the frame, not at once";
  Frames(1);
  EXPECT_FALSE(holder);
  EXPECT_EQ(ProbeManager::i(), first);
}

TEST_F(SingletonTest, WhileTheClockIsStoppedNothingIsFoundOrMade) {
  // A time scale of 0 makes the lookup give null, so code that runs while the clock is stopped has
  // to expect it.
  engine_->time().SetTimeScale(0);
  EXPECT_EQ(ProbeManager::i(), nullptr);
  EXPECT_EQ(scenes().FindObject("ProbeManager"), nullptr);
  engine_->time().SetTimeScale(1);
  EXPECT_NE(ProbeManager::i(), nullptr);
}

TEST_F(SingletonTest, TheSceneScriptIsTheOneCreatedLast) {
  EXPECT_EQ(ProbeScript::i(), nullptr);
  auto& a = scene().CreateObject("a").AddComponent<ProbeScript>();
  EXPECT_EQ(ProbeScript::i(), &a);
  auto& b = scene().CreateObject("b").AddComponent<ProbeScript>();
  EXPECT_EQ(ProbeScript::i(), &b);
  scenes().DestroyImmediate(b.object());
  // The lookup does not fall back to a, although that script is still alive.
  EXPECT_EQ(ProbeScript::i(), nullptr) << "a destroyed script reads as none";
}

TEST_F(SingletonTest, PlainSingletonsAreMadeOnFirstUse) {
  Counter* c = Singleton<Counter>::i();
  c->value = 3;
  EXPECT_EQ(Singleton<Counter>::i()->value, 3);
}

TEST_F(SingletonTest, UserDataIsNoneBeforeLogin) { EXPECT_EQ(DataManager::i()->userData(), nullptr); }

TEST_F(SingletonTest, DebugDoesNothingWithWhateverItIsGiven) {
  std::vector<std::string> logged;
  // The sink writes into a local vector, so the previous one has to be put back before the test
  // returns.
  engine::LogSink previous = engine::SetLogSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Debug::Log("message");
  Debug::LogWarning("message", nullptr);
  Debug::LogErrorFormat("{0}", 1, 2);
  Debug::DrawRay(1, 2, 3, 4.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  engine::SetLogSink(std::move(previous));
  // The message is built only when the check fails, that is when logged has an entry, so front()
  // is never called on an empty vector.
  EXPECT_TRUE(logged.empty()) << "the engine's log heard: " << logged.front();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

class ScriptableTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    // The engine ends first, then the remembered asset is dropped, so that the next test searches
    // its own files.
    EngineTest::TearDown();
    SingletonScriptableObject<TuningAsset>::Forget();
  }
};

TEST_F(ScriptableTest, TheFirstAssetOfTheTypeIsTakenAndNoneIsAnError) {
  // Runs before any asset is written. The inner catch checks the wording and throws again so that
  // EXPECT_THROW still sees the error; the lookup further down shows that a failed search is not
  // remembered.
  EXPECT_THROW(
      {
        try {
          SingletonScriptableObject<TuningAsset>::i();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Could not find any singleton scriptable object instance in the resource.");
          throw;
        }
      },
      std::runtime_error);
  // b is written before a, yet a wins, so the choice goes by file name and not by time of writing.
  // 0.json sorts ahead of both but is passed over for its type, which leaves speed 1.
  data_.Write("assets/ScriptableObjects/b.json", R"({"type":"TuningAsset","speed":2})");
  data_.Write("assets/ScriptableObjects/a.json", R"({"type":"TuningAsset","speed":1})");
  data_.Write("assets/ScriptableObjects/0.json", R"({"type":"Other","speed":9})");
  EXPECT_EQ(SingletonScriptableObject<TuningAsset>::i()->speed, 1);
}

}  // namespace
