// The browser build played in headless Chromium: the page is loaded from a local server, the
// title tapped, stage 1 played to its clear by tapping the canvas where the dump says the cards
// are, and the stored progress read back from localStorage. Screenshots go to the artifact folder.
// The game plays in game time: held (veyrin.hold), it steps only when the test runs the script's
// `wait`, so a slow or busy machine cannot run the stage's clock out. The taps are real input all
// the same: the browser hands them to the page, which queues them for the next step.
//   node web/test/browser-test.mjs [PAGE_DIR] [ARTIFACT_DIR]
// Prints one line per check and "N passed, N failed"; exits 1 when a check failed.
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { extname, join, resolve, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { installComfortFakes, checkComfortAfterClear, comfortPages } from './comfort.mjs';
import { tabs } from './tabs.mjs';
import { installChecks } from './install.mjs';
import { phoneChecks } from './phone.mjs';
import { offlineCache } from './offline-cache.mjs';
import { heldChapter } from './held-chapter.mjs';
import { safeArea } from './safe-area.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const pageDir = resolve(process.argv[2] || join(here, '../../build-web'));
const artifacts = resolve(process.argv[3] || join(pageDir, '..', 'build-web-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// The stored form after stage 1's first clear, as the desktop's prefs.json holds it.
const kClearedStageOne = '{"clearStageDataSet":{"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101]}';
// A 9:16 page, so one design pixel is 450 / 720 CSS pixels and the view fills the canvas.
const kWidth = 450, kHeight = 800, kScale = kWidth / 720;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                '.jpg': 'image/jpeg' };
// Serves the page's folder on 127.0.0.1, on a port the system picks.
function serve(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    try {
      const body = await readFile(join(root, path === '/' ? 'index.html' : path));
      res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

let passed = 0, failed = 0;
function check(what, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : ': ' + detail}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A wait on the page that fails the test, rather than hanging it, when nothing comes.
const within = (promise, ms, what) => Promise.race([promise, new Promise((_, fail) => {
  setTimeout(() => fail(new Error(`${what}: nothing after ${ms / 1000} s`)), ms).unref();
})]);

// Every active CardObject under `node`, as {path, id, center} in design pixels.
function cards(node, out = []) {
  if (!node.activeInHierarchy) return out;
  for (const c of node.components || [])
    if (c.type === 'CardObject') out.push({ path: node.path, id: c.id, faceUp: c.faceUp,
      x: node.rect[0] + node.rect[2] / 2, y: node.rect[1] + node.rect[3] / 2 });
  for (const child of node.children || []) cards(child, out);
  return out;
}

// Runs `fn(...args)` in the page. Not page.evaluate: puppeteer runs that as a user gesture,
// which would start the page's sound before any tap and hide whether a tap starts it.
async function evaluator(page) {
  const cdp = await page.createCDPSession();
  return async (fn, ...args) => {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
      expression: `(${fn})(...${JSON.stringify(args)})`, awaitPromise: true, returnByValue: true, userGesture: false });
    if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  };
}

// Resolves once the page's game has started, or to false after `ms`: a page that fails to
// start must fail the check, not hang the test.
// The game started and every asset package came (the page brings them after the title), so
// that what a test sees does not depend on how fast they came.
const startsWithin = (evaluate, ms) => evaluate((limit) => Promise.race([veyrin.ready.then(() => new Promise((ok) => {
  const poll = () => (veyrinPackages.state().every((p) => p.arrived) ? ok(true) : setTimeout(poll, 20));
  poll();
})), new Promise((ok) => setTimeout(() => ok(false), limit))]), ms);

// Stored values the game cannot read as their stored type, among them values nested a hundred
// thousand levels deep (a hand edit, another program's): the page starts all the same, each is
// kept as a string under its backup key, written back with the rest, and read as that string
// on the next visit; an unreadable list of the keys loses none of them. Its own incognito
// context, so it starts from exactly these entries.
const kDeep = 100000;
async function unreadableStorage() {
  const deepArray = '['.repeat(kDeep) + ']'.repeat(kDeep);
  const deepObject = '{"a":'.repeat(kDeep) + '1' + '}'.repeat(kDeep);
  // Nested far deeper than the game writes, but within the limit: read as its value.
  const nested = '['.repeat(150) + ']'.repeat(150);
  // Key, stored type (null: a string), stored text, the backup key and what it holds.
  const unreadable = [
    ['deep', 'json', deepArray, 'deep.corrupt.1', deepArray],
    ['deep-object', 'json', deepObject, 'deep-object.corrupt', deepObject],
    ['cut-short', 'json', '{"a":[1,', 'cut-short.corrupt', '{"a":[1,'],
    ['escaped-surrogate', 'json', '"\\ud800"', 'escaped-surrogate.corrupt', '"\\ud800"'],
    // No UTF-8 form holds a lone surrogate: its JSON, where it is escaped, is kept.
    ['lone-surrogate', null, 'a\ud800b', 'lone-surrogate.corrupt', '"a\\ud800b"'],
  ];
  // A progress the game's own reader refuses, nested as deep: the game keeps it aside itself.
  const deepProgress = '{"clearStageDataSet":{"1":' + deepArray + '}}';
  const entries = { 'deep.corrupt': 'an earlier backup', volume: '7', nested, 'user-data': deepProgress };
  const types = { volume: 'int', nested: 'json' };
  for (const [key, type, text] of unreadable) {
    entries[key] = text;
    if (type) types[key] = type;
  }
  entries['veyrin.prefs-keys'] = JSON.stringify(Object.keys(entries));
  entries['veyrin.prefs-types'] = JSON.stringify(types);

  const context = await browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [], messages = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => messages.push(m.text()));
    await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
    // Before the page's own scripts, on the first load only.
    await page.evaluateOnNewDocument((stored) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    }, entries);
    const evaluate = await evaluator(page);
    const run = (line) => evaluate((l) => veyrin.run(l), line);
    await page.goto(url);
    if (!(await startsWithin(evaluate, 30000))) {
      check('a page with unreadable stored values starts', false, `not within 30 s; ${errors.join(' | ')}`);
      return;
    }
    await evaluate(() => veyrin.hold(true));
    await run('wait 0.5');
    await page.screenshot({ path: join(artifacts, 'unreadable-storage.png') });
    const title = await run('dump Canvas/Start');
    check('a page with unreadable stored values starts on the title', title.ok && title.tree.activeInHierarchy,
          JSON.stringify(title).slice(0, 200));

    // Through the title: the game reads the progress there, and its setting aside writes the
    // preferences back to storage.
    await run('tap Canvas/Start');
    await run('wait 1');
    const stored = await evaluate((keys) => Object.fromEntries(keys.map((k) => [k, localStorage.getItem(k)])),
      [...unreadable.flatMap(([key, , , backup]) => [key, backup]), 'deep.corrupt', 'volume', 'nested',
       'user-data', 'user-data.corrupt', 'veyrin.prefs-keys']);
    const listed = JSON.parse(stored['veyrin.prefs-keys'] || '[]');
    for (const [key, , , backup, kept] of unreadable) {
      const got = stored[backup];
      check(`"${key}" is kept under "${backup}" and written back`, got === kept && listed.includes(backup) &&
            stored[key] === null, `expected ${kept.length} characters, got ${got === null ? 'none' : got.length}`);
    }
    check('the earlier backup and the readable values stay as they were',
          stored['deep.corrupt'] === 'an earlier backup' && stored.volume === '7' && stored.nested === nested,
          JSON.stringify([stored['deep.corrupt'], stored.volume, (stored.nested || '').length]));
    check('the game keeps the deep progress it cannot read under "user-data.corrupt"',
          stored['user-data.corrupt'] === deepProgress,
          `expected ${deepProgress.length} characters, got ${(stored['user-data.corrupt'] || '').length}`);
    const named = unreadable.filter(([key]) => !messages.some((m) => m.includes(`"${key}"`)));
    check('a warning names each value set aside', named.length === 0, `none for ${named.map(([k]) => k).join(', ')}`);
    const quoting = messages.filter((m) => m.includes('[[[[') || m.includes('{"a":{"a"'));
    check('no message quotes a stored value', quoting.length === 0, `got ${quoting.length}`);

    // The next visit reads the backups as the strings they now are: nothing is set aside again.
    const before = Object.keys((await run('prefs')).prefs).sort();
    await page.reload();
    const again = await startsWithin(evaluate, 30000);
    const after = again ? Object.keys((await run('prefs')).prefs).sort() : [];
    check('the next visit reads the same keys', again && JSON.stringify(after) === JSON.stringify(before),
          `expected ${before.join(', ')}, got ${after.join(', ')}`);
    // A list of keys that cannot be read loses no value: every entry stored is read instead.
    await evaluate((deep) => localStorage.setItem('veyrin.prefs-keys', deep), deepArray);
    await page.reload();
    const recovered = await startsWithin(evaluate, 30000);
    const found = recovered ? Object.keys((await run('prefs')).prefs).sort() : [];
    check('an unreadable list of keys reads every entry stored',
          recovered && JSON.stringify(found) === JSON.stringify(before),
          `expected ${before.join(', ')}, got ${found.join(', ')}`);
    check('the page with unreadable stored values raised no errors', errors.length === 0, errors.join(' | '));
  } finally {
    await context.close();
  }
}

await mkdir(artifacts, { recursive: true });
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({
  executablePath: chromium, headless: 'new',
  // Software WebGL: the test machine has no GPU. Sound only after a gesture, as for a visitor,
  // whatever this build's default. Shared memory from a file, not /dev/shm: containers often give
  // /dev/shm 64 MB, too little for a page that decodes full-screen pictures.
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=document-user-activation-required', '--disable-dev-shm-usage'],
});
const started = Date.now();
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
  const evaluate = await evaluator(page);
  await installComfortFakes(page);
  await page.goto(url);
  // The first interactive frame: the game has started and a frame has been presented after it.
  const firstFrameMs = await within(evaluate(() => veyrin.ready.then(() => new Promise((ok) =>
    requestAnimationFrame(() => requestAnimationFrame(() => ok(performance.now())))))), 60000, 'the page starting');
  console.log(`first interactive frame after ${Math.round(firstFrameMs)} ms`);
  const run = (line) => evaluate((l) => veyrin.run(l), line);
  const shown = async (path) => { const a = await run('dump ' + path); return a.ok && a.tree.activeInHierarchy; };
  // The game's own time, stepped 0.1 s at a time: each step draws, so screenshots are current.
  const step = (seconds) => run(`wait ${seconds}`);
  // Taps reach the page through the browser's input, as a player's do, and the game takes them
  // at its next step.
  const tap = async (x, y, touch) => {
    if (touch) await page.touchscreen.tap(x * kScale, y * kScale);
    else await page.mouse.click(x * kScale, y * kScale);
  };
  // Steps the game until `test` holds, for at most `seconds` of game time.
  const until = async (what, test, seconds = 10) => {
    for (let t = 0; t <= seconds; t += 0.1, await step(0.1)) if (await test()) return true;
    check(what, false, `not within ${seconds} s of game time`);
    return false;
  };
  // For what the browser does on its own (a download, the service worker): real time, the game
  // stepped meanwhile about as fast as it would run (a save may take it a few frames).
  const untilReal = async (what, test, ms = 10000) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50), await step(0.05)) if (await test()) return true;
    check(what, false, `not within ${ms} ms`);
    return false;
  };
  const audioState = () => evaluate(() => (Module.audioContext ? Module.audioContext.state : 'none'));
  // The sound starts when resume() settles, off the game's steps.
  const soundStarts = (what) => untilReal(what, async () => (await audioState()) === 'running', 3000);

  await evaluate(() => veyrin.hold(true));
  await step(0.5);
  await page.screenshot({ path: join(artifacts, 'title.png') });
  check('the page starts on the title', await shown('Canvas/Start'));
  check('a fresh page has no stored progress', (await evaluate(() => localStorage.getItem('user-data'))) === null);
  const before = await audioState();
  check('the sound waits for the first tap', before === 'suspended', before);

  // Through the title by touch, as a first visit on a phone: straight into stage 1. The sound
  // starts with this tap; a finger's press alone does not allow it, its lift does.
  const start = (await run('dump Canvas/Start')).tree.rect;
  await tap(start[0] + start[2] / 2, start[1] + start[3] / 2, true);
  if (await soundStarts('the sound starts on the first tap')) check('the sound starts on the first tap', true);
  await until('a first visit goes into stage 1', () => shown('Canvas/Ingame'));
  // The preview shows every card, then turns them down. Until its first turn ends every card
  // shows its back too, so both are waited for: a tap on a card the preview shows is not taken.
  const boardFaces = async () => cards((await run('dump Canvas/Ingame/UIContents/Boards')).tree).map((c) => c.faceUp);
  await until('the preview shows the cards', async () => (await boardFaces()).some((up) => up));
  await until('the preview ends', async () => {
    const faces = await boardFaces();
    return faces.length > 0 && faces.every((up) => !up);
  });
  await page.screenshot({ path: join(artifacts, 'board.png') });

  // Escape and the browser's back gesture are the back key: each pauses the stage.
  for (const [how, press] of [['Escape', () => page.keyboard.press('Escape')], ['back', () => page.goBack()]]) {
    await press();
    if (await until(`${how} pauses the stage`, () => shown('Canvas/Ingame/Pause'), 3)) {
      check(`${how} pauses the stage`, true);
      await run('tap Canvas/Ingame/Pause/Card/Resume');
      await until(`the stage resumes after ${how}`, async () => !(await shown('Canvas/Ingame/Pause')), 3);
    }
  }
  check('the back gesture leaves the page where it was', page.url() === url, page.url());
  const board = cards((await run('dump Canvas/Ingame/UIContents/Boards')).tree);
  const pairs = new Map();
  for (const c of board) pairs.set(c.id, [...(pairs.get(c.id) || []), c]);
  check('stage 1 deals six pairs', pairs.size === 6 && [...pairs.values()].every((p) => p.length === 2),
        JSON.stringify([...pairs.values()].map((p) => p.length)));

  // Each pair where the dump says its cards are, the first card by mouse and the second by
  // touch; a card shows its face halfway through its turn, and a pair's check takes 0.5 s. A card
  // of the pair before may still be flying off over this one: the player then taps again.
  const faceUpOrGone = async (c) => {
    const a = await run('dump ' + c.path);
    return !a.ok || !a.tree.activeInHierarchy ||
      a.tree.components.some((k) => k.type === 'CardObject' && k.faceUp);
  };
  const turn = async (c, touch) => {
    for (let attempt = 0; attempt < 4; attempt++) {
      await tap(c.x, c.y, touch);
      for (let t = 0; t < 0.5; t += 0.1) if (await faceUpOrGone(c)) return true; else await step(0.1);
    }
    return false;
  };
  const clockAtFirstTurn = (await step(0)).time;
  let index = 0;
  for (const [id, [a, b]] of pairs) {
    if (!(await turn(a, false))) check(`the first card of pair ${id} turns`, false);
    if (!(await turn(b, true))) check(`the second card of pair ${id} turns`, false);
    await until(`pair ${id} leaves the board`, async () => !(await shown(b.path)), 2);
    if (++index === 3) await page.screenshot({ path: join(artifacts, 'board-half.png') });
  }
  await until('the clear panel comes up', () => shown('Canvas/Ingame/GameClear'));
  console.log(`the board took ${((await step(0)).time - clockAtFirstTurn).toFixed(1)} s of game time`);
  await step(0.8);
  await page.screenshot({ path: join(artifacts, 'clear.png') });
  await checkComfortAfterClear(evaluate, check, pairs.size);

  const stored = await evaluate(() => localStorage.getItem('user-data'));
  check('localStorage "user-data" holds the stored form of the clear', stored === kClearedStageOne, stored);
  const prefs = await run('prefs');
  check('the game reads the same progress', prefs.ok && prefs.prefs['user-data'] === stored, JSON.stringify(prefs));

  // Settings opens the policy pages that lie beside the page, and offers no rating: there is no
  // software centre in a browser.
  const review = await run('dump Canvas/Setting/Card/Review');
  check('Settings offers no "Rate Veyrin" in the browser', !review.ok, JSON.stringify(review));
  const policies = await evaluate(() => Promise.all(['privacy.html', 'terms.html'].map(
    (name) => fetch(name).then((r) => (r.ok ? r.text() : `status ${r.status}`)))));
  check('the privacy policy and the terms lie beside the page',
        policies[0].includes('Privacy policy') && policies[1].includes('Terms of service'),
        policies.map((t) => t.slice(0, 80)).join(' | '));

  // The page hidden (another tab) holds the game as a minimised window does.
  const setHidden = (hidden) => evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await step(0.1);
  const heldAt = (await run('dump')).suspended;
  await setHidden(false);
  await step(0.1);
  check('a hidden page suspends the game, shown again it goes on', heldAt === true &&
        (await run('dump')).suspended === false, JSON.stringify(heldAt));

  // The gallery's save is a download of the PNG, after the house ad.
  const session = await browser.target().createCDPSession();
  let downloaded = null;
  session.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') downloaded = e.guid; });
  let suggested = '';
  session.on('Browser.downloadWillBegin', (e) => { suggested = e.suggestedFilename; });
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allowAndName', downloadPath: artifacts, eventsEnabled: true });
  for (const path of ['Canvas/Ingame/GameClear/Card/Lobby', 'Canvas/Main/Bottom/Gallery',
                      'Canvas/Gallery/Scroll/Contents/Item1', 'Canvas/GalleryItemPopup/Card/Download']) {
    await until(`${path} is shown`, () => shown(path), 5);
    await run('tap ' + path);
  }
  await until('the ad offers its close button', () => shown('AdRewarded/Card/Close'));
  // The reward needs five seconds of the ad: stepped at once through the script.
  await run('wait 5.5');
  await run('tap AdRewarded/Card/Close');
  if (await untilReal('the picture downloads', async () => downloaded !== null)) {
    const png = await readFile(join(artifacts, downloaded));
    const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
    check(`the picture downloads as a PNG (${suggested})`, png.readUInt32BE(0) === 0x89504e47 &&
          width === 720 && height === 1280 && suggested.endsWith('.png'), `${width}x${height} ${suggested}`);
    // The message names where the browser put it.
    const toastText = async () => {
      const a = await run('dump Notices/Toast/Message');
      return a.ok && a.tree.activeInHierarchy ? (a.tree.components.find((c) => c.type === 'Label') || {}).text : '';
    };
    await until('the save is told', async () => (await toastText()) !== '', 3);
    const told = await toastText();
    check('the save tells the folder of downloads', told === 'Saved to Downloads', JSON.stringify(told));
  }
  await page.screenshot({ path: join(artifacts, 'gallery.png') });

  // Every file of the page is kept for offline play.
  await untilReal('the service worker has the page', () => evaluate(() =>
    navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.some((n) => n.startsWith('veyrin-')))),
  20000);
  await evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.setOfflineMode(true);
  await page.reload();
  // A new page, not held: it runs on its animation frames.
  await within(evaluate(() => veyrin.ready.then(() => true)), 30000, 'the page starting offline');
  await sleep(300);
  check('offline, the page starts again from its cache', await shown('Canvas/Main') || await shown('Canvas/Start'));
  check('offline, the progress is still there',
        (await evaluate(() => localStorage.getItem('user-data'))) === kClearedStageOne);
  await page.screenshot({ path: join(artifacts, 'offline.png') });
  // A reloaded page waits for a gesture again; here the first is the mouse's.
  const reloaded = await audioState();
  check('the reloaded page waits for a tap to sound', reloaded === 'suspended', reloaded);
  await page.mouse.click(kWidth / 2, 8);
  if (await soundStarts('a first click starts the sound')) check('a first click starts the sound', true);
  check('the page raised no errors', errors.length === 0, errors.join(' | '));
} catch (e) {
  check('the browser test ran to its end', false, e.stack || String(e));
}
try {
  await comfortPages({ browser, url, check, artifacts, evaluator, startsWithin, width: kWidth, height: kHeight })
    .catch((e) => check('the comfort pages ran to their end', false, e.stack || String(e)));
  await tabs({ browser, url, check, evaluator, startsWithin, artifacts, width: kWidth, height: kHeight, scale: kScale });
} catch (e) {
  check('the test of two tabs ran to its end', false, e.stack || String(e));
}
try {
  await unreadableStorage();
} catch (e) {
  check('the test of unreadable stored values ran to its end', false, e.stack || String(e));
}
try {
  await installChecks({ browser, url, check });
} catch (e) {
  check('the installability checks ran to their end', false, e.stack || String(e));
}
try {
  await phoneChecks({ browser, url, check, evaluator, startsWithin, artifacts, progress: kClearedStageOne });
} catch (e) {
  check('the phone\'s checks ran to their end', false, e.stack || String(e));
}
try {
  await safeArea({ browser, url, check, evaluator, startsWithin, artifacts });
} catch (e) {
  check('the test of a phone with a notch ran to its end', false, e.stack || String(e));
}
try {
  await heldChapter({ browser, pageDir, check, artifacts, width: kWidth, height: kHeight });
} catch (e) {
  check('the test of a chapter held back ran to its end', false, e.stack || String(e));
}
try {
  await offlineCache({ browser, pageDir, check });
} catch (e) {
  check('the test of the offline cache ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
}
console.log(`browser test took ${((Date.now() - started) / 1000).toFixed(1)} s; screenshots in ${artifacts}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
