/*
 * Plays the board through injected pointer and key events and checks, frame by frame, what the
 * player sees between the second card's tap and the verdict. Tap and Press queue input and run one
 * frame, so time can be counted in frames of 1/60 s. Watch records one sample per frame, and the
 * tests compare the samples with the frame in which the check falls due. The keyboard fixture
 * builds on the same boot code and walks the focus ring from card to card until the stage is
 * cleared.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/PlayerSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "play/CardFeedback.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

using engine::InputKind;

// The board played through the real input: taps go through the hit test in the frame's input,
// before the frame is counted, as a player's do.
class PairVerdictTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  // The engine has to be started first, because the preference is stored through it, and the
  // preference has to be there before Boot deals the stage.
  void BootWith(bool reduceMotion) {
    StartEngine();
    if (reduceMotion) engine_->prefs().SetInt(PlayerSettings::kReduceMotionKey, 1);
    Boot(1);
    testing_support::WaitOutPreview(*engine_);
  }
  // Both halves of the tap go in before a single frame, so a tap costs exactly one frame. It hits
  // whatever lies at the centre of the card's rectangle.
  void Tap(CardObject& card) {
    const engine::Vec2 at = card.object().WorldRect().Center();
    engine_->ui().Inject({InputKind::PointerDown, at});
    engine_->ui().Inject({InputKind::PointerUp, at});
    Frames(1);
  }
  // Gives null when the edge child is absent or hidden as well as when it lacks the component, so
  // a null result means that no edge shows.
  static const CardFeedback::CardEdge* Edge(const CardObject& card) {
    const engine::SceneObject* edge = card.object().Find("Edge");
    return edge && edge->activeInHierarchy() ? edge->GetComponent<CardFeedback::CardEdge>() : nullptr;
  }
  // Two cards of different pairs.
  std::pair<CardObject*, CardObject*> Miss() {
    auto pairs = testing_support::CardPairs(gm());
    return {pairs[0].first, pairs[1].first};
  }

  // What each frame after the second tap showed, the tap's own frame first.
  struct Seen {
    bool edges = false;  // on both cards
    engine::Color color;
    bool moved = false;  // either card off its place
    bool turning = false;
    bool inPlay = true;
  };
  // Keeps both home positions before the first tap, since a shake shifts the cards later. Sample 0
  // is taken after the second tap's own frame without another step, so sample f has seen f + 1
  // frames of that turn: sample 29 stands at 30/60 = 0.5 s.
  std::vector<Seen> Watch(CardObject& a, CardObject& b, int frames) {
    const float ax = a.object().transform().localPosition.x, bx = b.object().transform().localPosition.x;
    Tap(a);
    std::vector<Seen> seen;
    Tap(b);
    for (int f = 0; f < frames; ++f) {
      if (f > 0) Frames(1);
      Seen s;
      const CardFeedback::CardEdge* ea = Edge(a);
      const CardFeedback::CardEdge* eb = Edge(b);
      s.edges = ea && eb;
      if (ea) s.color = ea->color;
      s.moved = std::fabs(a.object().transform().localPosition.x - ax) > 0.5f ||
                std::fabs(b.object().transform().localPosition.x - bx) > 0.5f;
      s.inPlay = a.object().activeSelf() && b.object().activeSelf();
      // The turn is read from the first card's width alone, which drops below 1 while it turns. A
      // removed card does not count as turning.
      s.turning = s.inPlay && a.object().transform().localScale.x < 0.999f;
      seen.push_back(s);
    }
    return seen;
  }
  // The check comes 0.5 s after the second tap, in the 30th frame of 1/60 s from the tap's.
  static constexpr int kCheckFrame = 29;
};

TEST_F(PairVerdictTest, OneFrameAfterTheFirstTapTheTimerHasCountedOneFrame) {
  BootWith(false);
  Tap(*gm().cardList[0]);
  ASSERT_EQ(gm().state, GAMESTATE::RUNNING);
  EXPECT_FLOAT_EQ(gm().startTime, kFrame)
      << "expected one frame counted in the tap's frame, got " << gm().startTime / kFrame << " frames";
  Frames(59);
  EXPECT_NEAR(gm().startTime, 60 * kFrame, 1e-4)
      << "expected 60 frames counted after 60 frames, got " << gm().startTime / kFrame;
}

TEST_F(PairVerdictTest, AMissShakesBothCardsWithARedEdgeWhileBothFacesShowAndTurnsBackOnTime) {
  for (bool reduceMotion : {false, true}) {
    SCOPED_TRACE(reduceMotion ? "reduced motion" : "full motion");
    // The second pass has to drop the first engine before BootWith starts another with the
    // preference set.
    if (reduceMotion) TearDown();
    BootWith(reduceMotion);
    auto [a, b] = Miss();
    const std::vector<Seen> seen = Watch(*a, *b, 40);
    bool moved = false;
    for (int f = 0; f < static_cast<int>(seen.size()); ++f) {
      const Seen& s = seen[static_cast<std::size_t>(f)];
      // The second card's turn takes its first 0.25 s: 15 frames, give or take one.
      if (f <= 13 || f >= kCheckFrame) {
        EXPECT_FALSE(s.edges) << "frame " << f << ": expected no edge, got one";
      }
      // Samples 14 and 15 are left unchecked as slack around the end of the turn, which takes 15
      // frames; from 16 to 28 the edge must show.
      if (f >= 16 && f < kCheckFrame) {
        EXPECT_TRUE(s.edges) << "frame " << f << ": expected a red edge on both cards, got none";
        EXPECT_GT(s.color.r, 0.8f) << "frame " << f;
        EXPECT_LT(s.color.g, 0.4f) << "frame " << f;
      }
      if (f >= kCheckFrame) {
        EXPECT_FALSE(s.moved) << "frame " << f << ": expected the cards back in place";
      }
      // The first card's own turn is long over by frame 20.
      if (f >= 20) {
        // Compared both ways: the cards must be still in samples 20 to 28, turning in 29 to 33 and
        // still again from 34.
        EXPECT_EQ(s.turning, f >= kCheckFrame && f < kCheckFrame + 5)
            << "frame " << f << ": expected the cards to turn back from frame " << kCheckFrame;
      }
      // A shaking card can pass through its place, so movement is gathered over all samples
      // instead of being demanded of each.
      moved = moved || s.moved;
    }
    EXPECT_EQ(moved, !reduceMotion) << "expected a shake only with full motion";
    EXPECT_FALSE(a->faceUp());
    EXPECT_FALSE(b->faceUp());
  }
}

TEST_F(PairVerdictTest, APairGlintsGoldWhileBothFacesShowAndLeavesOnTime) {
  BootWith(false);
  auto [a, b] = testing_support::CardPairs(gm()).front();
  const std::vector<Seen> seen = Watch(*a, *b, 32);
  for (int f = 0; f < static_cast<int>(seen.size()); ++f) {
    const Seen& s = seen[static_cast<std::size_t>(f)];
    EXPECT_FALSE(s.moved) << "frame " << f << ": a pair does not shake";
    EXPECT_EQ(s.inPlay, f < kCheckFrame) << "frame " << f << ": expected the pair removed at frame " << kCheckFrame;
    if (f <= 13) {
      EXPECT_FALSE(s.edges) << "frame " << f << ": expected no edge before both faces show";
    }
    if (f >= 16 && f < kCheckFrame) {
      EXPECT_TRUE(s.edges) << "frame " << f << ": expected a gold edge on both cards, got none";
      EXPECT_GT(s.color.r, 0.9f) << "frame " << f;
      EXPECT_GT(s.color.g, 0.6f) << "frame " << f;
      EXPECT_LT(s.color.b, 0.5f) << "frame " << f;
    }
  }
}

TEST_F(PairVerdictTest, ARetryDuringAMissDealsCardsWithoutEdgesInTheirPlaces) {
  BootWith(false);
  auto [a, b] = Miss();
  // Taken before the taps, so that a shake cannot shift the reference. The comparison by index
  // needs the new deal to fill the same places in the same order.
  std::vector<float> homes;
  for (auto& card : gm().cardList) homes.push_back(card->object().transform().localPosition.x);
  Tap(*a);
  Tap(*b);
  // Lands between the end of the second card's turn and the check at 0.5 s, while the edges show.
  Wait(CardFeedback::kTurnSeconds + 0.1f);
  ASSERT_TRUE(Edge(*a)) << "expected the miss showing when the retry comes";
  gm().Retry();
  Frames(1);
  for (std::size_t i = 0; i < gm().cardList.size(); ++i) {
    CardObject& card = *gm().cardList[i];
    EXPECT_FALSE(Edge(card)) << "card " << i << ": expected no edge on the new board";
    EXPECT_FLOAT_EQ(card.object().transform().localPosition.x, homes[i]) << "card " << i;
  }
}

// A keyboard player: arrows toward the next card of a pair, Enter on it. Every arrow must land
// on a card that way whenever one lies that way.
class KeyboardBoardTest : public PairVerdictTest {
 protected:
  // Null means that nothing has focus or that the focus is on a button outside the cards; MoveTo
  // tells the two apart in its message.
  CardObject* FocusedCard() {
    engine::Button* button = engine_->ui().focus().focused();
    return button ? button->object().GetComponent<CardObject>() : nullptr;
  }
  void Press(engine::Direction direction) {
    engine_->ui().Inject(engine::InputEvent::Navigate(direction));
    Frames(1);
  }
  // World y grows downward, so Down asks for a larger y. The margin of 0.5 keeps a card in the
  // same row or column from counting: from y 100, a card at 100.3 is not below.
  static bool Beyond(engine::Vec2 from, engine::Vec2 to, engine::Direction d) {
    switch (d) {
      case engine::Direction::Left: return to.x < from.x - 0.5f;
      case engine::Direction::Right: return to.x > from.x + 0.5f;
      case engine::Direction::Up: return to.y < from.y - 0.5f;
      case engine::Direction::Down: return to.y > from.y + 0.5f;
      default: return false;
    }
  }
  // Arrows from the focused card to `target`, checking each one; false when it never arrives.
  bool MoveTo(CardObject& target) {
    std::string trace;
    for (int step = 0; step < 30; ++step) {
      CardObject* at = FocusedCard();
      if (!at) {
        ADD_FAILURE() << "expected the ring on a card, got it on "
                      << (engine_->ui().focus().focused() ? engine_->ui().focus().focused()->object().Path()
                                                          : std::string("nothing"))
                      << " after" << trace;
        return false;
      }
      trace += " " + at->object().name();
      if (at == &target) return true;
      if (!at->object().activeInHierarchy()) {
        // The focused card left with its pair: the next key finds the card nearest to it.
        Press(engine::Direction::Down);
        continue;
      }
      const engine::Vec2 from = at->object().WorldRect().Center(), to = target.object().WorldRect().Center();
      const float dx = to.x - from.x, dy = to.y - from.y;
      const float halfW = at->object().WorldRect().w / 2;
      // Goes sideways until the target is within half a card's width, then up or down. With a card
      // 100 wide, dx = 60 gives Right, while dx = 40 leaves the choice to dy.
      const engine::Direction d = std::fabs(dx) > halfW ? (dx > 0 ? engine::Direction::Right : engine::Direction::Left)
                                                        : (dy > 0 ? engine::Direction::Down : engine::Direction::Up);
      Press(d);
      CardObject* landed = FocusedCard();
      if (!landed) {
        ADD_FAILURE() << "expected the ring on a card after an arrow toward one, got it off the board";
        return false;
      }
      // Checks only the direction, since an arrow may land on a card other than the target; the
      // limit of 30 steps catches a walk that goes in circles.
      if (!Beyond(from, landed->object().WorldRect().Center(), d)) {
        ADD_FAILURE() << "expected the arrow to land on a card that way";
        return false;
      }
    }
    ADD_FAILURE() << "expected to reach " << target.object().name() << " in 30 arrows, went" << trace;
    return false;
  }
};

TEST_F(KeyboardBoardTest, AStageIsClearedByArrowsAndEnterAloneWithTheRingOnTheBoard) {
  BootWith(false);
  // The first key brings the ring; Down then reaches the board.
  for (int i = 0; i < 6 && !FocusedCard(); ++i) Press(engine::Direction::Down);
  ASSERT_TRUE(FocusedCard()) << "expected Down to reach the board";
  for (auto [a, b] : testing_support::CardPairs(gm())) {
    for (CardObject* card : {a, b}) {
      ASSERT_TRUE(MoveTo(*card)) << "expected the arrows to reach card " << card->object().name();
      engine_->ui().Inject(engine::InputEvent(InputKind::Submit));
      Wait(CardFeedback::kTurnSeconds + 0.05f);
      EXPECT_TRUE(card->faceUp()) << "expected Enter to turn " << card->object().name();
    }
    // The wait of kTurnSeconds + 0.05 s after Enter and these 0.3 s together pass the 0.5 s after
    // which the pair is checked.
    Wait(0.3f);
    ASSERT_FALSE(a->object().activeSelf()) << "expected the pair off the board";
  }
  Wait(1.5f);
  EXPECT_EQ(gm().state, GAMESTATE::END);
  EXPECT_TRUE(MainSceneScript::i()->ingamePanelScript->gameClearPanelScript->object().activeSelf())
      << "expected the clear panel";
}

}  // namespace
