// What a phone's player expects of the page, in game time: the back gesture on the lobby asks
// before leaving and "Yes" leaves (back to the page before, or a screen saying the tab can be
// closed where there is none); the phone turned redraws a held, still screen at its new size
// within two animation frames; a gamepad moves the focus and presses; `memory` answers.
import { join } from 'node:path';

// The standard layout's buttons the game reads: A, B, Start, the d-pad.
const kA = 0, kB = 1, kDown = 13;

// A gamepad of the page's own, before its scripts: window.testPad.press(button, down).
function installPad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0, buttons,
                axes: [0, 0, 0, 0] };
  window.testPad = { press: (b, down) => { buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 }; } };
  navigator.getGamepads = () => [{ ...pad, buttons: buttons.slice() }, null, null, null];
}

// The path of the focused object in a dump's tree, or ''.
function focusedPath(node) {
  if (node.focused) return node.path;
  for (const child of node.children || []) {
    const found = focusedPath(child);
    if (found) return found;
  }
  return '';
}

export async function phoneChecks({ browser, url, check, evaluator, startsWithin, artifacts, progress }) {
  const context = await browser.createIncognitoBrowserContext();
  try {
    // Opens the game in a new tab, from `before` where given, and brings it to the lobby, held.
    // Opens the game and brings it to the lobby, held: in a new tab after its blank page, with
    // a gamepad and the progress of a first clear; or, with `firstEntry`, in a tab opened at the
    // game's page, as from a link or the home screen (its progress stored by the first).
    const open = async (firstEntry) => {
      let page;
      const errors = [];
      if (firstEntry) {
        const session = await browser.target().createCDPSession();
        await session.send('Target.createTarget', { url, browserContextId: context.id });
        page = await (await context.waitForTarget((t) => t.url() === url && t.type() === 'page')).page();
        page.on('pageerror', (e) => errors.push(e.message));
        await page.setViewport({ width: 450, height: 800, deviceScaleFactor: 1 });
      } else {
        page = await context.newPage();
        page.on('pageerror', (e) => errors.push(e.message));
        await page.setViewport({ width: 450, height: 800, deviceScaleFactor: 1 });
        // The game's page only: about:blank, gone back to, has no storage.
        await page.evaluateOnNewDocument((stored, game) => {
          if (location.href !== game || localStorage.getItem('user-data')) return;
          localStorage.setItem('user-data', stored);
          localStorage.setItem('veyrin.prefs-keys', '["user-data"]');
        }, progress, url);
        await page.evaluateOnNewDocument(installPad);
        await page.goto(url);
      }
      const evaluate = await evaluator(page);
      const run = (line) => evaluate((l) => veyrin.run(l), line);
      const shown = async (path) => { const a = await run('dump ' + path); return a.ok && a.tree.activeInHierarchy; };
      const until = async (what, test, seconds = 5) => {
        for (let t = 0; t <= seconds; t += 0.1, await run('wait 0.1')) if (await test()) return true;
        check(what, false, `not within ${seconds} s of game time`);
        return false;
      };
      if (!(await startsWithin(evaluate, 30000))) throw new Error(`the page did not start: ${errors.join(' | ')}`);
      await evaluate(() => veyrin.hold(true));
      await run('wait 0.3');
      await run('tap Canvas/Start');
      await until('the title leads to the lobby', () => shown('Canvas/Main'));
      await run('wait 0.5');
      return { page, evaluate, run, shown, until, errors };
    };

    const first = await open(false);
    const { page, evaluate, run, shown, until } = first;

    const memory = await run('memory');
    const numbers = ['rssKb', 'peakKb', 'wasmKb', 'heapTopKb'].every((k) => Number.isInteger(memory[k]) && memory[k] > 0);
    check('`memory` answers the page\'s memory', memory.ok && numbers && memory.peakKb >= memory.rssKb &&
          memory.heapTopKb <= memory.wasmKb, JSON.stringify(memory));
    console.log(`memory on the lobby: ${JSON.stringify(memory)}`);

    // The gamepad: the d-pad moves the focus, A presses the focused button, B is the back key.
    const focus = async () => focusedPath((await run('dump Canvas')).tree);
    const press = async (button) => {
      await evaluate((b) => window.testPad.press(b, true), button);
      await run('wait 0.1');
      await evaluate((b) => window.testPad.press(b, false), button);
      await run('wait 0.1');
    };
    // The first press shows the focus, each after moves it.
    const before = await focus();
    await press(kDown);
    const moved = await focus();
    await press(kDown);
    const movedAgain = await focus();
    check('the d-pad moves the focus', moved !== '' && movedAgain !== '' && movedAgain !== moved,
          `expected two focused buttons, got ${JSON.stringify([before, moved, movedAgain])}`);
    // Down the stage list to the lobby's own Start button, below it.
    for (let i = 0; i < 12 && (await focus()) !== 'Canvas/Main/Bottom/Start'; i++) await press(kDown);
    await press(kA);
    check('A presses the focused button (the lobby\'s Start)', await until('the stage starts', () => shown('Canvas/Ingame')));
    await press(kB);
    check('B is the back key: it pauses the stage', await shown('Canvas/Ingame/Pause'));
    await page.screenshot({ path: join(artifacts, 'phone-gamepad.png') });
    await run('tap Canvas/Ingame/Pause/Card/Lobby');
    await until('the pause leads back to the lobby', async () => await shown('Canvas/Main') && !(await shown('Canvas/Ingame')));
    await run('wait 0.5');

    // The phone turned while the game is held and the screen still: the frame is drawn at the
    // new size within two animation frames, without a step of the game.
    const canvasState = () => evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const c = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = c.width; copy.height = c.height;
      const ctx = copy.getContext('2d');
      ctx.drawImage(c, 0, 0);
      // Across the middle row: a canvas cleared by the resize and not drawn again is black.
      let lit = '0';
      for (let i = 1; i < 16; i++) {
        const [r, g, b] = ctx.getImageData(Math.floor(c.width * i / 16), Math.floor(c.height / 2), 1, 1).data;
        lit += r + g + b > 30 ? '1' : '0';
      }
      ok({ width: c.width, height: c.height, lit });
    }))));
    // Turned sideways the 9:16 design stands in the middle, the screen's sides dark: the old
    // portrait frame stretched would light them, a canvas not drawn again is dark throughout.
    for (const [w, h, lit] of [[800, 450, '0000001111100000'], [450, 800, '0111111111111111']]) {
      await page.setViewport({ width: w, height: h, deviceScaleFactor: 1 });
      const got = await canvasState();
      check(`turned to ${w}x${h}, a held still screen is drawn at its size within two frames`,
            got.width === w && got.height === h && got.lit === lit,
            `expected a ${w}x${h} canvas lit as ${lit} across its middle, got ${JSON.stringify(got)}`);
      await page.screenshot({ path: join(artifacts, `phone-turned-${w}x${h}.png`) });
    }

    // The back gesture on the lobby asks; "No" and a second back keep the page.
    await page.goBack();
    check('the back gesture on the lobby asks before leaving', await until('the question comes up',
      () => shown('Canvas/Popup'), 2));
    await run('tap Canvas/Popup/Card/Cancel');
    await run('wait 0.5');
    await page.goBack();
    await run('wait 0.5');
    check('"No" and another back keep the game on the lobby', page.url() === url && await shown('Canvas/Main') &&
          await shown('Canvas/Popup'), page.url());
    // "Yes" goes back to the page before the game's, past the game's own entries. The answer
    // to the tap may never come: the page is gone.
    const left = page.waitForNavigation({ timeout: 10000 }).then(() => true, () => false);
    run('tap Canvas/Popup/Card/Confirm').catch(() => null);
    check('"Yes" goes back to the page before the game', (await left) && page.url() === 'about:blank', page.url());
    check('the phone\'s page raised no errors', first.errors.length === 0, first.errors.join(' | '));
    await page.close();

    // The tab's first page: "Yes" cannot go back, and says the tab can be closed.
    const second = await open(true);
    await second.page.goBack();
    await second.until('the question comes up on the tab\'s first page', () => second.shown('Canvas/Popup'), 2);
    await second.run('tap Canvas/Popup/Card/Confirm');
    const closed = await second.evaluate(() => { const e = document.getElementById('closed'); return e ? e.textContent : ''; });
    check('"Yes" on the tab\'s first page says it can be closed', closed === 'You can close this tab now' &&
          second.page.url() === url, JSON.stringify([closed, second.page.url()]));
    await second.page.screenshot({ path: join(artifacts, 'phone-closed.png') });
    await second.page.close();
  } finally {
    await context.close();
  }
}
