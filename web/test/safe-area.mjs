// A phone with a notch and a home bar (safe-area insets of 47 and 34 CSS px, as Chromium's
// DevTools protocol emulates them): the canvas covers the whole page, the game's backgrounds run
// to its edges, and its buttons and banner stay inside the safe part. In game time.
import { join } from 'node:path';

const kTop = 47, kBottom = 34, kWidth = 390, kHeight = 844;

export async function safeArea({ browser, url, check, evaluator, startsWithin, artifacts }) {
  const context = await browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const evaluate = await evaluator(page);
    // After the evaluator's own session: a session attached later sets the insets back to none.
    const cdp = await page.target().createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: kTop, bottom: kBottom, left: 0, right: 0 } });
    const run = (line) => evaluate((l) => veyrin.run(l), line);
    await page.goto(url);
    if (!(await startsWithin(evaluate, 30000))) {
      check('the page with a notch starts', false, errors.join(' | '));
      return;
    }
    await evaluate(() => veyrin.hold(true));
    await run('wait 0.3');
    const canvas = await evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    check('the canvas covers the whole page, under the notch and the home bar',
          JSON.stringify(canvas) === JSON.stringify([0, 0, kWidth, kHeight]), `got ${JSON.stringify(canvas)}`);

    // A first visit goes into stage 1: its header docks to the top, its pause button below the notch.
    await run('tap Canvas/Start');
    await run('wait 1.5');
    const pause = await run('dump Canvas/Ingame/UIContents/Header/Pause');
    const header = await run('dump Canvas/Ingame/UIContents/Header');
    const banner = await run('dump AdBanner');
    await page.screenshot({ path: join(artifacts, 'safe-area.png') });
    if (!pause.ok || !header.ok) {
      check('the board with a notch has its header and pause button', false, `${pause.error || ''} ${header.error || ''}`);
      return;
    }
    const [vx, vy, vw, vh] = pause.screen.visible;
    const [, sy, , sh] = pause.screen.safe;
    const perCss = vh / kHeight;
    const near = (a, b) => Math.abs(a - b) <= 2;
    check('the game reads the insets as its safe part, in design pixels',
          near(sy - vy, kTop * perCss) && near(vy + vh - (sy + sh), kBottom * perCss),
          `expected ${(kTop * perCss).toFixed(1)} and ${(kBottom * perCss).toFixed(1)} off the visible ` +
          `${JSON.stringify([vx, vy, vw, vh])}, got safe ${JSON.stringify(pause.screen.safe)}`);
    const [, py] = pause.tree.rect;
    check('the pause button stays below the notch', py >= sy - 0.5, `expected y >= ${sy}, got ${py}`);
    check('the board\'s header runs up under the notch', header.tree.rect[1] <= vy + 0.5,
          `expected its top at ${vy}, got ${header.tree.rect[1]}`);
    if (banner.ok && banner.tree.activeInHierarchy) {
      const [, by, , bh] = banner.tree.rect;
      check('the banner stands on the home bar, not under it', near(by + bh, sy + sh),
            `expected its bottom at ${sy + sh}, got ${by + bh}`);
    }
    check('the page with a notch raised no errors', errors.length === 0, errors.join(' | '));
  } finally {
    await context.close();
  }
}
