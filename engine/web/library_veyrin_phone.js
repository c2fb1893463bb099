// What a phone's browser adds to the page: the canvas redrawn at once when the page is resized
// or turned, gamepads read once a frame, leaving the page when the player quits, and the
// page's memory for the script's `memory`.
mergeInto(LibraryManager.library, {
  $VEYRIN_PHONE: {
    redrawQueued: false,
    left: false,
    peakJsHeap: 0,
  },

  // A resize or a turn of the phone asks the engine for a frame at the next animation frame,
  // still screen or held game alike; the frame finds the canvas's backing store of another
  // size than the CSS size times the pixel ratio, and draws whole at the new size. The browser
  // would otherwise stretch the old picture until something changes.
  veyrin_web_phone_init__deps: ['$VEYRIN_PHONE'],
  veyrin_web_phone_init: function () {
    var canvas = document.getElementById('canvas');
    var resized = function () {
      if (VEYRIN_PHONE.redrawQueued) return;
      VEYRIN_PHONE.redrawQueued = true;
      requestAnimationFrame(function () {
        VEYRIN_PHONE.redrawQueued = false;
        Module['_veyrin_redraw']();
      });
    };
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);
    if (screen.orientation && screen.orientation.addEventListener)
      screen.orientation.addEventListener('change', resized);
    // The safe-area padding or the browser's bars can change the canvas's size alone.
    if (window.ResizeObserver) new ResizeObserver(resized).observe(canvas);
    // Back on a page the player left (the browser's forward button, from its page cache): it
    // starts over rather than show a game that has ended.
    window.addEventListener('pageshow', function (e) {
      if (e.persisted && VEYRIN_PHONE.left) location.reload();
    });
  },

  // The device's safe-area insets (env(safe-area-inset-*): a notch, rounded corners, a home
  // bar) where they fall on the canvas, in its backing-store pixels: top, right, bottom, left.
  // A canvas the page already keeps inside the safe area gets none.
  veyrin_web_safe_insets__deps: ['$VEYRIN_PHONE'],
  veyrin_web_safe_insets: function (out) {
    var values = [0, 0, 0, 0];
    try {
      var canvas = document.getElementById('canvas');
      if (!VEYRIN_PHONE.insetProbe) {
        var probe = document.createElement('div');
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) ' +
          'env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
        VEYRIN_PHONE.insetProbe = probe;
      }
      var style = getComputedStyle(VEYRIN_PHONE.insetProbe);
      var rect = canvas.getBoundingClientRect();
      if (rect.width > 0 && rect.height > 0) {
        var px = canvas.width / rect.width, py = canvas.height / rect.height;
        var top = parseFloat(style.paddingTop) || 0, right = parseFloat(style.paddingRight) || 0;
        var bottom = parseFloat(style.paddingBottom) || 0, left = parseFloat(style.paddingLeft) || 0;
        values = [Math.max(0, top - rect.top) * py, Math.max(0, rect.right - (window.innerWidth - right)) * px,
                  Math.max(0, rect.bottom - (window.innerHeight - bottom)) * py, Math.max(0, left - rect.left) * px];
      }
    } catch (e) {}
    HEAPF32.set(values, out >> 2);
  },

  // Up to `max` gamepads of the standard layout, ten floats each: the pad's index, A, B,
  // Start, d-pad up, down, left, right (1 pressed, 0 not), the left stick's x and y.
  veyrin_web_gamepads: function (out, max) {
    var pads = [];
    try { pads = navigator.getGamepads ? navigator.getGamepads() : []; } catch (e) {}
    var n = 0;
    for (var i = 0; pads && i < pads.length && n < max; i++) {
      var p = pads[i];
      if (!p || p.connected === false) continue;
      var b = p.buttons || [], a = p.axes || [];
      var pressed = function (k) {
        var x = b[k];
        return x && (typeof x === 'object' ? (x.pressed || x.value > 0.5) : x > 0.5) ? 1 : 0;
      };
      var row = [p.index, pressed(0), pressed(1), pressed(9), pressed(12), pressed(13), pressed(14), pressed(15),
                 +a[0] || 0, +a[1] || 0];
      HEAPF32.set(row, (out >> 2) + n * 10);
      n++;
    }
    return n;
  },

  // The player quit: back in the history past every entry of the game's, or, where the game's
  // page is the tab's first, a screen saying the tab can be closed (a page cannot close a tab
  // it did not open).
  veyrin_web_leave__deps: ['$VEYRIN_PHONE', '$VEYRIN'],
  veyrin_web_leave: function () {
    VEYRIN_PHONE.left = true;
    var own = (VEYRIN.historyDepth || 0) + 1;
    if (history.length > own) {
      history.go(-own);
      return;
    }
    var screen = document.createElement('div');
    screen.id = 'closed';
    screen.textContent = 'You can close this tab now';
    screen.style.cssText = 'position:fixed;inset:0;display:flex;align-items:center;justify-content:center;' +
      'background:#000;color:#ddd;font:20px sans-serif;text-align:center;padding:24px;z-index:10';
    document.body.appendChild(screen);
  },

  // The page's memory in kB: [the WebAssembly memory's size, the JavaScript heap in use, the
  // most of it seen by these calls], the heap's figures -1 where the browser does not tell them
  // (performance.memory is Chromium's alone).
  veyrin_web_memory__deps: ['$VEYRIN_PHONE'],
  veyrin_web_memory: function (out) {
    var js = -1, jsPeak = -1;
    var m = window.performance && performance.memory;
    if (m && typeof m.usedJSHeapSize === 'number') {
      js = Math.round(m.usedJSHeapSize / 1024);
      VEYRIN_PHONE.peakJsHeap = Math.max(VEYRIN_PHONE.peakJsHeap, js);
      jsPeak = VEYRIN_PHONE.peakJsHeap;
    }
    HEAPF64[out >> 3] = Math.round(HEAP8.length / 1024);
    HEAPF64[(out >> 3) + 1] = js;
    HEAPF64[(out >> 3) + 2] = jsPeak;
  },
});
