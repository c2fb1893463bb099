// A phone's comforts in the browser: vibration on each pair and the clear, the screen kept on
// during a stage. The page gets a fake navigator.vibrate and navigator.wakeLock before its own
// scripts, which record every call in window.veyrinComfort; the fake lock is let go when the page
// is hidden, as a browser lets go of the real one.
import { join } from 'node:path';

export async function installComfortFakes(page, { vibrates = true } = {}) {
  await page.evaluateOnNewDocument((canVibrate) => {
    const record = { vibrations: [], lock: [] };
    window.veyrinComfort = record;
    if (canVibrate) {
      Object.defineProperty(Navigator.prototype, 'vibrate', {
        configurable: true, writable: true,
        value: function (pattern) { record.vibrations.push(pattern); return true; },
      });
    } else {
      delete Navigator.prototype.vibrate;
    }
    let held = null;
    const wakeLock = {
      request(type) {
        record.lock.push('request ' + type);
        const sentinel = new EventTarget();
        sentinel.type = type;
        sentinel.released = false;
        sentinel.release = () => {
          if (!sentinel.released) {
            sentinel.released = true;
            record.lock.push('release');
            sentinel.dispatchEvent(new Event('release'));
          }
          return Promise.resolve();
        };
        held = sentinel;
        return Promise.resolve(sentinel);
      },
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => wakeLock });
    document.addEventListener('visibilitychange', () => { if (document.hidden && held) held.release(); });
  }, vibrates);
}

const recorded = (evaluate) => evaluate(() => JSON.parse(JSON.stringify(window.veyrinComfort)));

// Right after stage 1's clear, paused twice on the way (Escape, the back gesture): a short
// vibration for each pair, the clear's pattern last, and the lock taken at the deal, let go at
// each pause, taken again at each resume and let go at the clear.
export async function checkComfortAfterClear(evaluate, check, pairs) {
  const { vibrations, lock } = await recorded(evaluate);
  const expected = [...Array(pairs).fill(30), [60, 40, 120]];
  check('each pair vibrates briefly and the clear longer', JSON.stringify(vibrations) === JSON.stringify(expected),
        `expected ${JSON.stringify(expected)}, got ${JSON.stringify(vibrations)}`);
  const held = ['request screen', 'release'];
  check('the screen is held during the stage, let go at each pause and at the clear',
        JSON.stringify(lock) === JSON.stringify([...held, ...held, ...held]), `got ${JSON.stringify(lock)}`);
}

// Own pages: one that can vibrate, played into stage 1, hidden and shown again (the lock comes
// back), left for the lobby and its Settings shown at two screen sizes; one without
// navigator.vibrate, whose Settings has no Vibration switch.
export async function comfortPages({ browser, url, check, artifacts, evaluator, startsWithin, width, height }) {
  for (const vibrates of [true, false]) {
    const context = await browser.createIncognitoBrowserContext();
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await installComfortFakes(page, { vibrates });
      const evaluate = await evaluator(page);
      const run = (line) => evaluate((l) => veyrin.run(l), line);
      const shown = async (path) => { const a = await run('dump ' + path); return a.ok && a.tree.activeInHierarchy; };
      const until = async (what, test, seconds = 10) => {
        for (let t = 0; t <= seconds; t += 0.1, await run('wait 0.1')) if (await test()) return true;
        check(what, false, `not within ${seconds} s of game time`);
        return false;
      };
      await page.goto(url);
      if (!(await startsWithin(evaluate, 30000))) {
        check('the comfort page starts', false, errors.join(' | '));
        continue;
      }
      await evaluate(() => veyrin.hold(true));
      await run('wait 0.5');
      await run('tap Canvas/Start');
      if (!(await until('the comfort page goes into stage 1', () => shown('Canvas/Ingame')))) continue;
      await run('wait 0.5');
      const built = (await run('dump Canvas/Setting/Card/Vibration')).ok;
      if (!vibrates) {
        const panel = (await run('dump Canvas/Setting/Card/RelaxedTimer')).ok;
        check('without navigator.vibrate, Settings has no Vibration switch', panel && !built,
              `expected the panel without it, got ${panel ? 'the switch' : 'no panel'}`);
        continue;
      }
      check('with navigator.vibrate, Settings has a Vibration switch', built);
      // The browser lets go of the lock while the page is hidden; shown again mid-stage, the page
      // takes it again.
      const setHidden = (hidden) => evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      await run('wait 0.1');
      await setHidden(false);
      await run('wait 0.1');
      const { lock } = await recorded(evaluate);
      check('shown again during a stage, the page takes the screen lock again',
            JSON.stringify(lock) === JSON.stringify(['request screen', 'release', 'request screen']),
            `got ${JSON.stringify(lock)}`);
      await run('key escape');
      await until('the comfort page pauses', () => shown('Canvas/Ingame/Pause/Card/Lobby'), 3);
      await run('tap Canvas/Ingame/Pause/Card/Lobby');
      await until('the lobby comes up', () => shown('Canvas/Main/Header/Setting'));
      await run('tap Canvas/Main/Header/Setting');
      await run('wait 1');
      const on = await shown('Canvas/Setting/Card/Vibration/On');
      check('Settings shows the Vibration switch, on', on);
      await page.screenshot({ path: join(artifacts, 'settings-vibration.png') });
      // A tall phone's screen, 1080 x 2400 pixels.
      await page.setViewport({ width: 360, height: 800, deviceScaleFactor: 3 });
      await run('wait 0.2');
      await page.screenshot({ path: join(artifacts, 'settings-vibration-1080x2400.png') });
      const after = (await recorded(evaluate)).lock;
      check('off the board the screen lock is let go', after[after.length - 1] === 'release', JSON.stringify(after));
      check('the comfort page raised no errors', errors.length === 0, errors.join(' | '));
    } finally {
      await context.close();
    }
  }
}
