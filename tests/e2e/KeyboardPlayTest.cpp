#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

using nlohmann::ordered_json;
using testing_support::GameProcess;

struct Centre {
  float x = 0, y = 0, w = 0, h = 0;
};

void Collect(const ordered_json& node, std::map<std::string, Centre>& rects,
             std::map<int, std::vector<std::string>>& pairs) {
  const auto& r = node["rect"];
  rects[node["path"]] = {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2,
                         r[2].get<float>(), r[3].get<float>()};
  if (node.value("activeInHierarchy", false))
    for (const auto& component : node["components"])
      if (component["type"] == "CardObject") pairs[component["id"].get<int>()].push_back(node["path"]);
  for (const auto& child : node["children"]) Collect(child, rects, pairs);
}

// A player with a keyboard: sees where the focus is and presses arrows until it reaches
// `target`, never touching the mouse. Along the row first, then up or down the column, as one
// walks a board whose gaps (removed pairs) lie anywhere.
class KeyboardPlayer {
 public:
  explicit KeyboardPlayer(GameProcess& game) : game_(game) {}

  void Look() {
    rects_.clear();
    pairs_.clear();
    Collect(game_.Send("dump")["tree"], rects_, pairs_);
  }
  const std::map<int, std::vector<std::string>>& pairs() const { return pairs_; }

  // Arrows until the focus rests on `target`; false when it never gets there. Along the row
  // first, then along the column; a key that once led no nearer from where the focus stands
  // is not pressed there again, as a player learns where the board's gaps send the focus.
  bool MoveTo(const std::string& target) {
    if (focus_.empty()) focus_ = Press("down");
    std::set<std::pair<std::string, std::string>> useless;
    for (int step = 0; step < 40 && focus_ != target; ++step) {
      const Centre from = rects_[focus_], to = rects_[target];
      const char* across = to.x > from.x ? "right" : "left";
      const char* along = to.y > from.y ? "down" : "up";
      std::vector<const char*> keys;
      if (std::abs(to.x - from.x) > to.w / 2) keys.push_back(across);
      if (std::abs(to.y - from.y) > to.h / 2) keys.push_back(along);
      keys.push_back(across == std::string("right") ? "left" : "right");
      keys.push_back(along == std::string("down") ? "up" : "down");
      const char* key = nullptr;
      for (const char* k : keys)
        if (!useless.count({focus_, k})) {
          key = k;
          break;
        }
      if (!key) return false;
      const std::string before = focus_;
      focus_ = Press(key);
      trace_ += std::string(" ") + key + "->" + focus_.substr(focus_.rfind('/') + 1);
      if (Distance(focus_, target) >= Distance(before, target)) useless.insert({before, key});
    }
    return focus_ == target;
  }
  ordered_json Enter() {
    trace_.clear();
    return game_.Send("key enter");
  }
  // The keys pressed since the last Enter, and where each left the focus.
  const std::string& trace() const { return trace_; }

 private:
  float Distance(const std::string& a, const std::string& b) {
    const Centre p = rects_[a], q = rects_[b];
    return std::hypot(p.x - q.x, p.y - q.y);
  }
  std::string Press(const std::string& key) {
    ordered_json answer = game_.Send("key " + key);
    EXPECT_TRUE(answer.value("ring", false)) << "the ring shows while the keys are used: " << answer.dump();
    return answer["focus"].is_string() ? answer["focus"].get<std::string>() : "";
  }

  GameProcess& game_;
  std::string focus_;
  std::string trace_;
  std::map<std::string, Centre> rects_;
  std::map<int, std::vector<std::string>> pairs_;
};

TEST(KeyboardPlayTest, AStageIsClearedAndTheGameLeftWithKeysAlone) {
  testing_support::TempDir data;
  GameProcess game({"--seed", "3", "--data-dir", data.path().string()});
  game.Send("wait 1");
  ASSERT_TRUE(game.Send("key enter").value("ok", false)) << "Enter starts the game on the title";
  // A first run goes straight into stage 1; its preview ends after a few seconds.
  game.Send("wait 4.5");
  KeyboardPlayer player(game);
  player.Look();
  ASSERT_EQ(player.pairs().size(), 6u) << "expected the first board's six pairs";
  for (const auto& [id, cards] : player.pairs()) {
    ASSERT_EQ(cards.size(), 2u);
    for (const std::string& card : cards) {
      ASSERT_TRUE(player.MoveTo(card)) << "the arrows never reached " << card << ":" << player.trace();
      player.Enter();
    }
    game.Send("wait 0.7");
  }
  game.Send("wait 1.5");
  ASSERT_TRUE(testing_support::IsShown(game, "Canvas/Ingame/GameClear")) << "the board is cleared";

  player.Look();
  ASSERT_TRUE(player.MoveTo("Canvas/Ingame/GameClear/Card/Lobby"));
  player.Enter();
  game.Send("wait 1");
  ASSERT_TRUE(testing_support::IsShown(game, "Canvas/Main")) << "Enter on Lobby returns to the lobby";

  game.Send("key back");
  ASSERT_TRUE(testing_support::IsShown(game, "Canvas/Popup")) << "the back key asks whether to quit";
  game.Send("key enter");
  EXPECT_EQ(game.Send("frames 1").value("error", ""), "game ended") << "Enter answers yes: the game ends";
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

TEST(KeyboardPlayTest, ADialogOpenedFromTheKeysTakesTheFocusOnItsFirstButton) {
  testing_support::TempDir data;
  GameProcess game({"--stage", "1", "--seed", "3", "--data-dir", data.path().string()});
  game.Send("wait 4.5");
  game.Send("key down");
  game.Send("key down");
  game.Send("key back");
  ASSERT_TRUE(testing_support::IsShown(game, "Canvas/Ingame/Pause")) << "the back key pauses the stage";
  auto answer = game.Send("key down");
  EXPECT_EQ(answer.value("focus", ""), "Canvas/Ingame/Pause/Card/Retry")
      << "expected the focus to start on Resume and move down to Retry: " << answer.dump();
  game.Send("key up");
  game.Send("key enter");
  EXPECT_FALSE(testing_support::IsShown(game, "Canvas/Ingame/Pause")) << "Enter on Resume resumes";
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
