// Which tab of the origin plays on the stored progress (see engine/web/WebTabs.h). Settled before
// main runs, so the tab that plays has claimed the progress before it reads it: the Web Lock
// "veyrin-play" held as long as the page lives, taken if free, or stolen after "Play here"
// reloads the page. Without Web Locks a heartbeat in localStorage stands in for the lock. Either
// way the tab that plays writes its id under "veyrin.tab", and a tab that sees another id there
// (its `storage` event) stops.
mergeInto(LibraryManager.library, {
  $VEYRIN_TABS: {
    // Set as the page starts: the values here are the build's, made when it links.
    id: '',
    playing: false,
    ownerKey: 'veyrin.tab',
    heartbeatKey: 'veyrin.tab-heartbeat',
    takeOverKey: 'veyrin.play-here',
    // A heartbeat older than this is a tab that has gone.
    heartbeatMs: 1000,
    staleMs: 3500,
    timer: null,
    // Lets the Web Lock go: a tab that stops playing holds it no longer.
    release: null,
    get: function (store, key) { try { return window[store].getItem(key); } catch (e) { return null; } },
    set: function (store, key, value) { try { window[store].setItem(key, value); } catch (e) {} },
    claim: function () {
      VEYRIN_TABS.playing = true;
      VEYRIN_TABS.set('localStorage', VEYRIN_TABS.ownerKey, VEYRIN_TABS.id);
    },
    // Another tab plays now: this one writes nothing more and shows the notice.
    lose: function () {
      if (!VEYRIN_TABS.playing) return;
      VEYRIN_TABS.stop();
      if (Module['_veyrin_web_tabs_taken']) Module['_veyrin_web_tabs_taken']();
    },
    stop: function () {
      VEYRIN_TABS.playing = false;
      if (VEYRIN_TABS.timer !== null) clearInterval(VEYRIN_TABS.timer);
      VEYRIN_TABS.timer = null;
      if (VEYRIN_TABS.release) VEYRIN_TABS.release();
      VEYRIN_TABS.release = null;
    },
    beat: function () {
      if (!VEYRIN_TABS.playing) return;
      VEYRIN_TABS.set('localStorage', VEYRIN_TABS.heartbeatKey,
                      JSON.stringify({ id: VEYRIN_TABS.id, at: Date.now() }));
    },
    // Calls `done` once this tab knows whether it plays.
    start: function (done) {
      VEYRIN_TABS.id = Date.now().toString(36) + Math.random().toString(36).slice(2);
      var takeOver = VEYRIN_TABS.get('sessionStorage', VEYRIN_TABS.takeOverKey) !== null;
      try { window.sessionStorage.removeItem(VEYRIN_TABS.takeOverKey); } catch (e) {}
      window.addEventListener('storage', function (e) {
        if (e.key === VEYRIN_TABS.ownerKey && e.newValue !== VEYRIN_TABS.id) VEYRIN_TABS.lose();
      });
      var settled = false;
      var settle = function () { if (!settled) { settled = true; done(); } };
      var byHeartbeat = function () {
        var beat = null;
        try { beat = JSON.parse(VEYRIN_TABS.get('localStorage', VEYRIN_TABS.heartbeatKey)); } catch (e) {}
        var alive = beat && beat.id !== VEYRIN_TABS.id && Math.abs(Date.now() - beat.at) < VEYRIN_TABS.staleMs;
        if (takeOver || !alive) {
          VEYRIN_TABS.claim();
          VEYRIN_TABS.beat();
          VEYRIN_TABS.timer = setInterval(VEYRIN_TABS.beat, VEYRIN_TABS.heartbeatMs);
        }
        settle();
      };
      if (!navigator.locks || !navigator.locks.request) { byHeartbeat(); return; }
      navigator.locks.request('veyrin-play', takeOver ? { steal: true } : { ifAvailable: true }, function (lock) {
        if (!lock) { settle(); return; }
        VEYRIN_TABS.claim();
        settle();
        // Held until the page goes, this tab stops, or another tab steals it.
        return new Promise(function (resolve) { VEYRIN_TABS.release = resolve; });
      }).catch(function () {
        // Stolen; or, before any answer, locks refused here (an opaque origin): the heartbeat then.
        if (settled) VEYRIN_TABS.lose(); else byHeartbeat();
      });
    },
  },
  // main waits for the answer: the run dependency is the page's own, as the assets' are.
  $VEYRIN_TABS__postset: 'addRunDependency("veyrin-tabs"); VEYRIN_TABS.start(function () { removeRunDependency("veyrin-tabs"); });',

  veyrin_web_tabs_playing__deps: ['$VEYRIN_TABS'],
  // Asked before each write: the owner's entry is read again, so a tab that took over since is
  // seen even before its `storage` event arrives here.
  veyrin_web_tabs_playing: function () {
    var owner = VEYRIN_TABS.get('localStorage', VEYRIN_TABS.ownerKey);
    if (VEYRIN_TABS.playing && owner !== null && owner !== VEYRIN_TABS.id) VEYRIN_TABS.lose();
    return VEYRIN_TABS.playing ? 1 : 0;
  },
  veyrin_web_tabs_lose__deps: ['$VEYRIN_TABS'],
  veyrin_web_tabs_lose: function () { VEYRIN_TABS.stop(); },
  // The page again as the tab that plays: it takes the lock (or the heartbeat) before it reads
  // the progress, so it plays on the other tab's latest.
  veyrin_web_tabs_play_here__deps: ['$VEYRIN_TABS'],
  veyrin_web_tabs_play_here: function () {
    VEYRIN_TABS.set('sessionStorage', VEYRIN_TABS.takeOverKey, '1');
    setTimeout(function () { location.reload(); }, 0);
  },
});
