#pragma once

#include "engine/core/Types.h"

// The game's colours, named for what they colour. Scene builders and screen scripts take them
// from here rather than writing numbers of their own.
namespace gameui {

constexpr engine::Color WithAlpha(engine::Color color, float alpha) {
  color.a = alpha;
  return color;
}

// Shared by every screen.
inline constexpr engine::Color kInk{0.08f, 0.07f, 0.16f, 1};     // text on paper, the darkest fills
inline constexpr engine::Color kPanel{0.98f, 0.96f, 0.93f, 1};   // the paper of cards and dialogs
inline constexpr engine::Color kAccent{0.84f, 0.36f, 0.27f, 1};  // the main way on, and highlights
inline constexpr engine::Color kCalm{0.32f, 0.45f, 0.78f, 1};    // every other button
inline constexpr engine::Color kMuted{0.36f, 0.36f, 0.42f, 1};   // quieter text on paper, still 4.5 : 1
// The lobby's night blue, also behind every panel of the main scene.
inline constexpr engine::Color kNight{0.09f, 0.08f, 0.17f, 1};
// Under popups and overlays, at the alpha each asks for.
inline constexpr engine::Color kScrim{0.02f, 0.02f, 0.06f, 1};
// Drawn nowhere, yet it takes the taps over its rectangle.
inline constexpr engine::Color kInvisible{0, 0, 0, 0};

// The keyboard's focus ring, in the order it tries them: a warm glow, then the accent's coral
// where the glow would fade into a light button or paper, then ink.
inline constexpr engine::Color kFocusGlow{1.0f, 0.97f, 0.78f, 1};
inline constexpr engine::Color kFocusCoral = kAccent;
inline constexpr engine::Color kFocusInk = kInk;

// The start-up notice.
inline constexpr engine::Color kRatingBadge{0.18f, 0.62f, 0.32f, 1};

// The title.
inline constexpr engine::Color kTitleShadow{0.10f, 0.08f, 0.22f, 1};  // at the alpha each label asks for
inline constexpr engine::Color kPromptPill{0.12f, 0.09f, 0.26f, 0.62f};
inline constexpr engine::Color kVersionText{1, 1, 1, 0.9f};

// The stage selection.
inline constexpr engine::Color kCardFrame = kPanel;
inline constexpr engine::Color kLobbySoftText{0.86f, 0.85f, 0.95f, 1};
// A picture still downloading: a tile a little lighter than the night, with a soft sign on it.
inline constexpr engine::Color kComingTile{0.17f, 0.16f, 0.29f, 1};
inline constexpr engine::Color kComingSign{0.86f, 0.85f, 0.95f, 0.7f};
inline constexpr engine::Color kLobbyDescription{1, 1, 1, 0.92f};
inline constexpr engine::Color kLobbyComment{1.0f, 0.86f, 0.62f, 1};
inline constexpr engine::Color kHeaderShade{0.03f, 0.02f, 0.10f, 0.30f};
inline constexpr engine::Color kHeaderTextBand{0.03f, 0.02f, 0.10f, 0.45f};
inline constexpr engine::Color kHeaderFade = WithAlpha(kNight, 0.6f);
inline constexpr engine::Color kLobbySide = WithAlpha(kNight, 0.78f);
inline constexpr engine::Color kGlassButton{1, 1, 1, 0.2f};
inline constexpr engine::Color kSideCardTint{0.62f, 0.62f, 0.62f, 1};
inline constexpr engine::Color kStagePanel{1, 1, 1, 0.07f};
inline constexpr engine::Color kStageLockShade{0.02f, 0.02f, 0.08f, 0.55f};
inline constexpr engine::Color kStageLockIcon{1, 1, 1, 0.9f};
inline constexpr engine::Color kClearMark{0.30f, 0.78f, 0.50f, 1};
inline constexpr engine::Color kSelectedRing{1.0f, 0.80f, 0.30f, 1};  // around the stage START will play
inline constexpr engine::Color kStageNumberBadge{0.06f, 0.05f, 0.14f, 0.85f};

// The board.
inline constexpr engine::Color kBoardBackground{0.2f, 0.2f, 0.2f, 1};
inline constexpr engine::Color kBoardHeader{0.05f, 0.05f, 0.12f, 0.55f};
// A picture echoed blurred beside its own on a landscape screen: dimmed, so texts over it read.
inline constexpr engine::Color kPictureEcho{0.42f, 0.42f, 0.48f, 1};
inline constexpr engine::Color kTimerText{1, 0.93f, 0.7f, 1};
inline constexpr engine::Color kAdBadge{1, 0.8f, 0.2f, 1};
inline constexpr engine::Color kAdBadgeText{0.1f, 0.08f, 0.02f, 1};
inline constexpr engine::Color kItemUsed{0.5f, 0.5f, 0.5f, 1};         // an item's icon once it is spent
inline constexpr engine::Color kItemUsedFace{0.42f, 0.43f, 0.48f, 1};  // the spent item's button
inline constexpr engine::Color kItemUsedText{0.8f, 0.8f, 0.83f, 1};
// The last seconds' timer text and bar: a warm red that keeps its contrast on the dark header.
inline constexpr engine::Color kTimerAlarm{1.f, 0.42f, 0.36f, 1};

// The clear panel's announcement of a picture just added to the gallery.
inline constexpr engine::Color kNewBadge{1.0f, 0.80f, 0.30f, 1};
inline constexpr engine::Color kNewBadgeText{0.16f, 0.10f, 0.02f, 1};

// Stars and the endings' answers. A star's edge keeps 3 : 1 and more against what lies behind it.
inline constexpr engine::Color kStarGold{1.0f, 0.78f, 0.22f, 1};
inline constexpr engine::Color kStarEdgeOnPaper{0.42f, 0.27f, 0.02f, 1};
inline constexpr engine::Color kStarEdgeOnNight = kLobbySoftText;
inline constexpr engine::Color kStarBadge{0.06f, 0.05f, 0.14f, 1};
// Quieter text on paper that still reads at 4.5 : 1.
inline constexpr engine::Color kAnswerText{0.30f, 0.30f, 0.38f, 1};

// The gallery.
inline constexpr engine::Color kGalleryFrame{0.2f, 0.19f, 0.3f, 1};
inline constexpr engine::Color kLockBadge{0.05f, 0.05f, 0.1f, 0.7f};
inline constexpr engine::Color kZoomBackground{0.01f, 0.01f, 0.03f, 1};
inline constexpr engine::Color kZoomCloseButton{0.1f, 0.1f, 0.14f, 0.8f};

// The settings.
// Dark enough that their white "On" and "Off" keep 4.5 : 1.
inline constexpr engine::Color kSwitchOn{0.13f, 0.45f, 0.27f, 1};
inline constexpr engine::Color kSwitchOff{0.38f, 0.38f, 0.44f, 1};

// The toast.
inline constexpr engine::Color kToast{0.25f, 0.27f, 0.34f, 1};

}  // namespace gameui
