// The browser side of the web backend: the page's input, text drawn by the browser, storage,
// downloads, new tabs and Web Audio, each reached from engine/web through a plain C call.
// Pixel data crosses as RGBA in the module's heap; strings as UTF-8.
mergeInto(LibraryManager.library, {
  $VEYRIN: {
    events: [],
    canvas: null,
    audio: null,
    textCanvas: null,
    push: function (kind, x, y, dx, dy) { VEYRIN.events.push([kind, x, y, dx || 0, dy || 0]); },
    // Starts the sound from within a gesture, as browsers require. A mouse's press is one, but
    // a finger's counts only when it lifts (it might have become a scroll): both are asked, and
    // a key, so the first tap or key of any kind starts it.
    wakeAudio: function () {
      if (VEYRIN.audio && VEYRIN.audio.state === 'suspended') VEYRIN.audio.resume();
    },
    // Where a client point falls on the canvas's backing store, in its pixels.
    toCanvas: function (e) {
      var c = VEYRIN.canvas, r = c.getBoundingClientRect();
      return [(e.clientX - r.left) * c.width / Math.max(1, r.width),
              (e.clientY - r.top) * c.height / Math.max(1, r.height)];
    },
  },

  // Kinds as engine::InputKind numbers; see WebPlatform.cpp.
  veyrin_web_init__deps: ['$VEYRIN'],
  veyrin_web_init: function () {
    var c = document.getElementById('canvas');
    VEYRIN.canvas = c;
    var down = false;
    // Mouse, pen and touch as one pointer: the first one down is followed, others are ignored.
    var active = null;
    c.addEventListener('pointerdown', function (e) {
      if (active !== null) return;
      active = e.pointerId;
      try { c.setPointerCapture(e.pointerId); } catch (err) {}
      var p = VEYRIN.toCanvas(e); VEYRIN.push(0, p[0], p[1]);
      VEYRIN.wakeAudio();
      e.preventDefault();
    });
    c.addEventListener('pointermove', function (e) {
      if (active !== null && e.pointerId !== active) return;
      var p = VEYRIN.toCanvas(e); VEYRIN.push(1, p[0], p[1]);
    });
    var up = function (e) {
      if (e.pointerId !== active) return;
      active = null;
      var p = VEYRIN.toCanvas(e); VEYRIN.push(2, p[0], p[1]);
      VEYRIN.wakeAudio();
    };
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    c.addEventListener('wheel', function (e) {
      var p = VEYRIN.toCanvas(e);
      // About a hundred pixels of a wheel's delta make one notch.
      VEYRIN.push(14, p[0], p[1], e.deltaX / 100, e.deltaY / 100);
      e.preventDefault();
    }, { passive: false });
    c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('keydown', function (e) {
      var kinds = { Escape: 3, Backspace: 3, Enter: 9, ' ': 9, Tab: e.shiftKey ? 12 : 11 };
      var dirs = { ArrowUp: 1, ArrowDown: 2, ArrowLeft: 3, ArrowRight: 4 };
      VEYRIN.wakeAudio();
      if (e.key in kinds) VEYRIN.push(kinds[e.key], 0, 0);
      else if (e.key in dirs) VEYRIN.push(10, dirs[e.key], 0);
      else return;
      e.preventDefault();
    });
    // The page hidden (another tab, the phone's home screen) is the desktop's minimise.
    document.addEventListener('visibilitychange', function () {
      VEYRIN.push(document.hidden ? 7 : 8, 0, 0);
    });
    window.addEventListener('blur', function () { VEYRIN.push(5, 0, 0); });
    window.addEventListener('focus', function () { VEYRIN.push(6, 0, 0); });
    // The browser's back gesture is the back key: one history entry is kept on top, and each
    // step back is answered with the key and the entry put back. Each entry pushed counts the
    // game's entries below it (a reload adds one), so that quitting can go back past them all.
    VEYRIN.historyDepth = ((history.state && history.state.veyrinDepth) || 0) + 1;
    history.pushState({ veyrin: true, veyrinDepth: VEYRIN.historyDepth }, '');
    window.addEventListener('popstate', function (e) {
      VEYRIN.push(3, 0, 0);
      VEYRIN.historyDepth = ((e.state && e.state.veyrinDepth) || 0) + 1;
      history.pushState({ veyrin: true, veyrinDepth: VEYRIN.historyDepth }, '');
    });
  },

  // Copies up to `max` pending events (five floats each: kind, x, y, dx, dy) and forgets them.
  veyrin_web_poll__deps: ['$VEYRIN'],
  veyrin_web_poll: function (out, max) {
    var ev = VEYRIN.events, n = Math.min(max, ev.length);
    for (var i = 0; i < n; i++) HEAPF32.set(ev[i], (out >> 2) + i * 5);
    VEYRIN.events = ev.slice(n);
    return n;
  },

  // The canvas's backing store follows its CSS size times the device pixel ratio.
  veyrin_web_fit_canvas__deps: ['$VEYRIN'],
  veyrin_web_fit_canvas: function (sizeOut) {
    var c = VEYRIN.canvas, dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(c.clientWidth * dpr)), h = Math.max(1, Math.round(c.clientHeight * dpr));
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
    HEAP32[sizeOut >> 2] = w; HEAP32[(sizeOut >> 2) + 1] = h;
  },

  // Lays `text` out in a box of `boxW` x `boxH` pixels (wrapping at words, centred vertically)
  // and draws it into a new RGBA buffer of the box's size; returns the buffer (malloc'd).
  veyrin_web_text__deps: ['$VEYRIN', 'malloc'],
  veyrin_web_text: function (textPtr, boxW, boxH, sizePx, growPx, bold, align, r, g, b, a) {
    var text = UTF8ToString(textPtr);
    var w = Math.max(1, Math.ceil(boxW)), h = Math.max(1, Math.ceil(boxH));
    if (!VEYRIN.textCanvas) VEYRIN.textCanvas = document.createElement('canvas');
    var tc = VEYRIN.textCanvas;
    tc.width = w; tc.height = h;
    var ctx = tc.getContext('2d', { willReadFrequently: true });
    var family = '"DejaVu Sans", "Noto Sans CJK JP", "Noto Sans", sans-serif';
    var layout = function (size) {
      ctx.font = (bold ? 'bold ' : '') + size + 'px ' + family;
      // As many lines as the box holds, at least one; past them the text is cut and its last
      // line ends in an ellipsis. Each piece is measured at most three times, so layout takes
      // time linear in the text.
      var lineH = size * 1.2, maxLines = Math.max(1, Math.floor(h / lineH));
      var lines = [], line = '', lineW = 0, cut = false;
      var add = function (piece, pw) {
        if (line !== '' && lineW + pw > w) {
          if (lines.length + 1 >= maxLines) { cut = true; return false; }
          lines.push(line);
          piece = piece.replace(/^ /, '');
          pw = ctx.measureText(piece).width;
          line = ''; lineW = 0;
        }
        line += piece; lineW += pw;
        return true;
      };
      var paras = text.split('\n');
      for (var p = 0; p < paras.length && !cut; ++p) {
        if (p > 0) {
          if (lines.length + 1 >= maxLines) { cut = true; break; }
          lines.push(line); line = ''; lineW = 0;
        }
        // Words where there are spaces; texts without (Korean, Japanese, Chinese) by character.
        var parts = paras[p].indexOf(' ') >= 0 ? paras[p].split(/(?= )/) : Array.from(paras[p]);
        for (var i = 0; i < parts.length && !cut; ++i) {
          var pw = ctx.measureText(parts[i]).width;
          if (pw <= w || parts[i].length < 2) { add(parts[i], pw); continue; }
          // A word wider than the line is cut between characters.
          var chars = Array.from(parts[i]);
          for (var k = 0; k < chars.length && !cut; ++k) add(chars[k], ctx.measureText(chars[k]).width);
        }
      }
      if (cut) {
        var kept = Array.from(line);
        while (kept.length > 0 &&
               (kept[kept.length - 1] === ' ' || ctx.measureText(kept.join('') + '\u2026').width > w)) kept.pop();
        line = kept.join('') + '\u2026';
      }
      lines.push(line);
      var widest = 0;
      lines.forEach(function (l) { widest = Math.max(widest, ctx.measureText(l).width); });
      return { lines: lines, size: size, fits: !cut && widest <= w && lines.length * lineH <= h };
    };
    var chosen = layout(sizePx);
    // Larger where it fits in no more lines: a line never breaks to grow.
    if (growPx > sizePx) {
      var grown = layout(growPx);
      if (grown.fits && grown.lines.length <= chosen.lines.length) chosen = grown;
    }
    ctx.clearRect(0, 0, w, h);
    ctx.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')';
    ctx.textBaseline = 'middle';
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    var x = align === 0 ? 0 : align === 2 ? w : w / 2;
    var lineH = chosen.size * 1.2, top = (h - lineH * chosen.lines.length) / 2 + lineH / 2;
    chosen.lines.forEach(function (l, i) { ctx.fillText(l, x, top + i * lineH); });
    var pixels = ctx.getImageData(0, 0, w, h).data;
    var out = _malloc(w * h * 4);
    HEAPU8.set(pixels, out);
    return out;
  },

  $VEYRIN_STORAGE__deps: ['malloc'],
  $VEYRIN_STORAGE: {
    // A string as UTF-8 in a new buffer (malloc'd).
    malloced: function (v) {
      var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
      stringToUTF8(v, p, n);
      return p;
    },
    hasLoneSurrogate: function (v) {
      return /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(v);
    },
  },
  // localStorage, where the preferences live between visits. An entry's text as UTF-8
  // (malloc'd), or 0 when there is none. A string holding a lone surrogate has no UTF-8 form: it
  // is answered as its JSON, where the surrogate is escaped and so kept, with *wellFormed 0.
  veyrin_web_storage_get__deps: ['$VEYRIN_STORAGE'],
  veyrin_web_storage_get: function (keyPtr, wellFormedOut) {
    var v = null;
    try { v = window.localStorage.getItem(UTF8ToString(keyPtr)); } catch (e) {}
    if (v === null) return 0;
    var lone = VEYRIN_STORAGE.hasLoneSurrogate(v);
    HEAP32[wellFormedOut >> 2] = lone ? 0 : 1;
    return VEYRIN_STORAGE.malloced(lone ? JSON.stringify(v) : v);
  },
  // Every key stored, as a JSON list (malloc'd), less those with a lone surrogate: no UTF-8
  // form names them.
  veyrin_web_storage_keys__deps: ['$VEYRIN_STORAGE'],
  veyrin_web_storage_keys: function () {
    var keys = [];
    try {
      var s = window.localStorage;
      for (var i = 0; i < s.length; i++) if (!VEYRIN_STORAGE.hasLoneSurrogate(s.key(i))) keys.push(s.key(i));
    } catch (e) {}
    return VEYRIN_STORAGE.malloced(JSON.stringify(keys));
  },
  // 0: stored; 1: the quota is used up; 2: storage refused (private mode, blocked).
  veyrin_web_storage_set: function (keyPtr, valuePtr) {
    try { window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr)); return 0; }
    catch (e) { return e && e.name === 'QuotaExceededError' ? 1 : 2; }
  },
  veyrin_web_storage_remove: function (keyPtr) {
    try { window.localStorage.removeItem(UTF8ToString(keyPtr)); } catch (e) {}
  },

  veyrin_web_open_url: function (urlPtr) {
    var w = window.open(UTF8ToString(urlPtr), '_blank', 'noopener');
    return w !== null || true;
  },

  // Offers `size` bytes of PNG as a download named `namePtr`.
  veyrin_web_download: function (namePtr, data, size) {
    var blob = new Blob([HEAPU8.slice(data, data + size)], { type: 'image/png' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = UTF8ToString(namePtr);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  },

  veyrin_web_language: function () {
    var v = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },
  veyrin_web_language__deps: ['malloc'],
  // Plays `frames` mixed stereo frames after those already queued. The context is made at the
  // first sound and stays silent until a tap resumes it, as browsers require; what the mixer
  // made before that is dropped, as a device that is not open would drop it.
  veyrin_web_audio__deps: ['$VEYRIN'],
  veyrin_web_audio: function (samples, frames, rate) {
    if (!VEYRIN.audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      // The page may have made it while the program was downloading (index.html): it costs tens
      // of milliseconds, which the first frame would otherwise pay.
      VEYRIN.audio = Module.audioContext || (Context ? new Context() : null);
      if (!VEYRIN.audio) return;
      VEYRIN.audioTime = 0;
      // For the page's own checks (is sound on?).
      Module['audioContext'] = VEYRIN.audio;
    }
    var ctx = VEYRIN.audio;
    if (ctx.state !== 'running') return;
    var buffer = ctx.createBuffer(2, frames, rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1), base = samples >> 1;
    for (var i = 0; i < frames; i++) {
      left[i] = HEAP16[base + 2 * i] / 32768;
      right[i] = HEAP16[base + 2 * i + 1] / 32768;
    }
    // A little ahead of the clock, so a late frame does not leave a gap; far behind, it starts over.
    var now = ctx.currentTime;
    if (VEYRIN.audioTime < now + 0.02 || VEYRIN.audioTime > now + 0.5) VEYRIN.audioTime = now + 0.06;
    var source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(ctx.destination);
    source.start(VEYRIN.audioTime);
    VEYRIN.audioTime += frames / rate;
  },

  veyrin_web_ready: function () {
    if (Module.onVeyrinReady) Module.onVeyrinReady();
  },
});
