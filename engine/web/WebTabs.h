#pragma once

namespace engine {

// One tab of the page plays on the stored progress at a time, as one desktop game plays on a
// data folder. The page settles which before main (library_veyrin_tabs.js: a Web Lock, or a
// heartbeat in localStorage where there are no Web Locks). Any other tab of the origin shows
// the notice "Veyrin is open in another tab" over everything, its game held and its
// preferences never written, until its "Play here" reloads it as the tab that plays (the other
// one then shows the notice).
//
// The notice is an overlay root of the persistent scene named "Notices", so its button is
// "Notices/PlayHere" beside the game's own "Notices" root (the toast).
inline constexpr const char* kElsewhereRootName = "Notices";
inline constexpr const char* kElsewhereMessage = "Veyrin is open in another tab";

// True while this tab plays on the progress: only then may the preferences be written.
bool TabPlaysHere();
// True while this tab shows the notice.
bool TabElsewhere();
// Shows the notice and holds the game, when the page said at start that another tab plays.
// Called once the engine runs.
void ShowElsewhereNoticeIfNeeded();
// Stops this tab playing: it writes nothing more and shows the notice (another tab took over,
// or wrote the progress since this one read it).
void LoseTab();

}  // namespace engine
