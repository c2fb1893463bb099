// The page side of a phone's comforts: vibration (navigator.vibrate) and the screen kept on
// (navigator.wakeLock), each reached from engine/web/WebComfort.cpp through a plain C call.
// Neither ever throws into the game or writes to the console: a browser without them, or one
// that refuses, simply does without.
mergeInto(LibraryManager.library, {
  $VEYRIN_AWAKE: {
    // Whether the game wants the screen on, the lock held, and a request under way.
    wanted: false,
    lock: null,
    asking: false,
    listening: false,
    request: function () {
      var api = navigator.wakeLock;
      if (VEYRIN_AWAKE.lock && VEYRIN_AWAKE.lock.released) VEYRIN_AWAKE.lock = null;
      if (!api || typeof api.request !== 'function' || VEYRIN_AWAKE.lock || VEYRIN_AWAKE.asking) return;
      // The browser refuses a hidden page; it is asked again when shown.
      if (document.hidden) return;
      VEYRIN_AWAKE.asking = true;
      var asked;
      try { asked = api.request('screen'); } catch (e) { VEYRIN_AWAKE.asking = false; return; }
      Promise.resolve(asked).then(function (lock) {
        VEYRIN_AWAKE.asking = false;
        if (!lock) return;
        // Released meanwhile: the lock came too late and goes at once.
        if (!VEYRIN_AWAKE.wanted) { VEYRIN_AWAKE.free(lock); return; }
        VEYRIN_AWAKE.lock = lock;
        // The browser lets go of it on its own when the page is hidden.
        if (typeof lock.addEventListener === 'function')
          lock.addEventListener('release', function () { if (VEYRIN_AWAKE.lock === lock) VEYRIN_AWAKE.lock = null; });
      }, function () { VEYRIN_AWAKE.asking = false; });
    },
    free: function (lock) {
      try { Promise.resolve(lock.release()).catch(function () {}); } catch (e) {}
    },
  },

  veyrin_web_can_vibrate: function () {
    return typeof navigator.vibrate === 'function' ? 1 : 0;
  },

  // `count` durations in milliseconds at `pattern` (int32): on, off, on, ...
  veyrin_web_vibrate: function (pattern, count) {
    if (typeof navigator.vibrate !== 'function') return;
    var durations = [];
    for (var i = 0; i < count; i++) durations.push(HEAP32[(pattern >> 2) + i]);
    try { navigator.vibrate(durations.length === 1 ? durations[0] : durations); } catch (e) {}
  },

  veyrin_web_keep_awake__deps: ['$VEYRIN_AWAKE'],
  veyrin_web_keep_awake: function (on) {
    if (!VEYRIN_AWAKE.listening) {
      VEYRIN_AWAKE.listening = true;
      document.addEventListener('visibilitychange', function () {
        if (!document.hidden && VEYRIN_AWAKE.wanted) VEYRIN_AWAKE.request();
      });
    }
    VEYRIN_AWAKE.wanted = !!on;
    if (on) {
      VEYRIN_AWAKE.request();
    } else if (VEYRIN_AWAKE.lock) {
      var lock = VEYRIN_AWAKE.lock;
      VEYRIN_AWAKE.lock = null;
      VEYRIN_AWAKE.free(lock);
    }
  },
});
