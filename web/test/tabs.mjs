// Two tabs of one browser on the same progress: one plays, the other shows the notice "Veyrin is
// open in another tab" until its "Play here" takes over; a write never replaces one another tab
// made since this tab read the progress. Both pages held, in game time; only the browser's own
// doing (a page load, the lock passing to the other tab) is waited for in real time.
import { join } from 'node:path';

const kMessage = 'Veyrin is open in another tab';

export async function tabs({ browser, url, check, evaluator, startsWithin, artifacts, width, height, scale }) {
  for (const withLocks of [true, false]) {
    const how = withLocks ? '' : ' (no Web Locks: the heartbeat)';
    const context = await browser.createIncognitoBrowserContext();
    try {
      await twoTabs(context, how, withLocks);
    } finally {
      await context.close();
    }
  }

  async function twoTabs(context, how, withLocks) {
    const errors = [];
    const open = async (name) => {
      const page = await context.newPage();
      page.on('pageerror', (e) => errors.push(`${name}: ${e.message}`));
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      if (!withLocks) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
      const evaluate = await evaluator(page);
      const run = (line) => evaluate((l) => veyrin.run(l), line);
      const tab = { name, page, evaluate, run };
      tab.start = async () => {
        if (!(await startsWithin(evaluate, 30000))) throw new Error(`${name} did not start within 30 s`);
        await evaluate(() => veyrin.hold(true));
        await run('wait 0.2');
      };
      await page.goto(url);
      await tab.start();
      return tab;
    };
    const elsewhere = async (tab) => (await tab.run('dump')).elsewhere;
    const stored = (tab, key) => tab.evaluate((k) => localStorage.getItem(k), key);
    const noticeShown = async (tab) => {
      const button = await tab.run('dump Notices/PlayHere');
      const message = await tab.run('dump Notices/Message');
      const text = message.ok ? (message.tree.components.find((c) => c.type === 'Label') || {}).text : '';
      return button.ok && button.tree.activeInHierarchy && text === kMessage;
    };
    // "Play here" reloads the page, which takes the progress over before it reads it.
    const takeOver = async (tab, press) => {
      await Promise.all([tab.page.waitForNavigation({ waitUntil: 'load' }), press().catch(() => {})]);
      await tab.start();
    };
    // The tab that lost learns it from the browser (the lock stolen, or the `storage` event).
    const untilElsewhere = async (tab) => {
      for (const end = Date.now() + 5000; Date.now() < end; await new Promise((ok) => setTimeout(ok, 50)))
        if ((await tab.run('wait 0.05')).ok && (await elsewhere(tab))) return true;
      return false;
    };

    const one = await open('tab 1');
    check(`the first tab plays${how}`, (await elsewhere(one)) === false && !(await noticeShown(one)));
    const cleared = await one.run('prefs-set tabs-stage-2 1');
    check(`the first tab's progress is stored${how}`, cleared.ok && (await stored(one, 'tabs-stage-2')) === '1',
          JSON.stringify(cleared));

    const two = await open('tab 2');
    check(`a second tab shows "${kMessage}"${how}`, (await elsewhere(two)) === true && (await noticeShown(two)),
          JSON.stringify((await two.run('dump')).elsewhere));
    if (withLocks) await two.page.screenshot({ path: join(artifacts, 'tabs-elsewhere.png') });
    const clockBefore = (await two.run('wait 0')).time;
    await two.run('wait 0.5');
    check(`the game under the notice holds still${how}`, (await two.run('wait 0')).time === clockBefore);
    const refused = await two.run('prefs-set tabs-stale 1');
    check(`the tab under the notice writes nothing${how}`, !refused.ok && (await stored(two, 'tabs-stale')) === null,
          JSON.stringify(refused));
    check(`the first tab plays on beside it${how}`, (await elsewhere(one)) === false);

    // Taken over through the script protocol: the first tab stops, the second reads its latest.
    await takeOver(two, () => two.run('tap Notices/PlayHere'));
    check(`"Play here" makes the second tab play${how}`, (await elsewhere(two)) === false);
    check(`the first tab then shows the notice${how}`, (await untilElsewhere(one)) && (await noticeShown(one)));
    const read = (await two.run('prefs')).prefs || {};
    check(`the tab taking over plays on the other's progress${how}`, read['tabs-stage-2'] === 1, JSON.stringify(read));
    const late = await one.run('prefs-set tabs-stage-2 0');
    check(`the tab that lost writes nothing more${how}`, !late.ok && (await stored(two, 'tabs-stage-2')) === '1',
          JSON.stringify(late));
    const second = await two.run('prefs-set tabs-stage-1 1');
    check(`both tabs' progress is stored${how}`, second.ok && (await stored(two, 'tabs-stage-1')) === '1' &&
          (await stored(two, 'tabs-stage-2')) === '1', JSON.stringify(second));

    // Taken back by a real tap on the button, the tab brought to the front as a player would.
    await one.page.bringToFront();
    const button = (await one.run('dump Notices/PlayHere')).tree.rect;
    await takeOver(one, async () => {
      await one.page.mouse.click((button[0] + button[2] / 2) * scale, (button[1] + button[3] / 2) * scale);
      await one.run('wait 0.1');
    });
    check(`a tap on "Play here" takes the first tab back${how}`, (await elsewhere(one)) === false &&
          ((await one.run('prefs')).prefs || {})['tabs-stage-1'] === 1);
    check(`the second tab then shows the notice${how}`, (await untilElsewhere(two)) && (await noticeShown(two)));

    // Another writer since this tab read (its generation moved on): the write is refused, what
    // the other one stored stays, and this tab stops.
    await one.evaluate(() => {
      localStorage.setItem('tabs-stage-3', '1');
      localStorage.setItem('veyrin.prefs-generation', String(Number(localStorage.getItem('veyrin.prefs-generation')) + 1));
    });
    const over = await one.run('prefs-set tabs-stage-1 0');
    check(`a write over another tab's newer one is refused${how}`, !over.ok &&
          (await stored(one, 'tabs-stage-1')) === '1' && (await stored(one, 'tabs-stage-3')) === '1' &&
          (await elsewhere(one)) === true, JSON.stringify(over));
    check(`the two tabs raised no errors${how}`, errors.length === 0, errors.join(' | '));
  }
}
