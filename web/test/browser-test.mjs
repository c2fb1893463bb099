// The browser build played in headless Chromium: the page is loaded from a local server, the
// title tapped, stage 1 played to its clear by tapping the canvas where the dump says the cards
// are, and the stored progress read back from localStorage. Screenshots go to the artifact folder.
//   node web/test/browser-test.mjs [PAGE_DIR] [ARTIFACT_DIR]
// Prints one line per check and "N passed, N failed"; exits 1 when a check failed.
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { extname, join, resolve, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = fileURLToPath(new URL('.', import.meta.url));
const pageDir = resolve(process.argv[2] || join(here, '../../build-web'));
const artifacts = resolve(process.argv[3] || join(pageDir, '..', 'build-web-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// The stored form after stage 1's first clear, as the desktop's prefs.json holds it.
const kClearedStageOne = '{"clearStageDataSet":{"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101]}';
// A 9:16 page, so one design pixel is 450 / 720 CSS pixels and the view fills the canvas.
const kWidth = 450, kHeight = 800, kScale = kWidth / 720;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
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

// Every active CardObject under `node`, as {path, id, center} in design pixels.
function cards(node, out = []) {
  if (!node.activeInHierarchy) return out;
  for (const c of node.components || [])
    if (c.type === 'CardObject') out.push({ path: node.path, id: c.id, faceUp: c.faceUp,
      x: node.rect[0] + node.rect[2] / 2, y: node.rect[1] + node.rect[3] / 2 });
  for (const child of node.children || []) cards(child, out);
  return out;
}

await mkdir(artifacts, { recursive: true });
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({
  executablePath: chromium, headless: 'new',
  // Software WebGL: the test machine has no GPU.
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  ],
});
const started = Date.now();
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
  await page.goto(url);
  // The first interactive frame: the game has started and a frame has been presented after it.
  const firstFrameMs = await page.evaluate(() => veyrin.ready.then(() => new Promise((ok) =>
    requestAnimationFrame(() => requestAnimationFrame(() => ok(performance.now()))))));
  console.log(`first interactive frame after ${Math.round(firstFrameMs)} ms`);
  const run = (line) => page.evaluate((l) => veyrin.run(l), line);
  const shown = async (path) => { const a = await run('dump ' + path); return a.ok && a.tree.activeInHierarchy; };
  const tap = async (x, y, touch) => {
    if (touch) await page.touchscreen.tap(x * kScale, y * kScale);
    else await page.mouse.click(x * kScale, y * kScale);
  };
  const until = async (what, test, ms = 10000) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) if (await test()) return true;
    check(what, false, `not within ${ms} ms`);
    return false;
  };

  await sleep(500);
  await page.screenshot({ path: join(artifacts, 'title.png') });
  check('the page starts on the title', await shown('Canvas/Start'));
  check('a fresh page has no stored progress', (await page.evaluate(() => localStorage.getItem('user-data'))) === null);

  // Through the title with the mouse, as a first visit: straight into stage 1.
  const start = (await run('dump Canvas/Start')).tree.rect;
  await tap(start[0] + start[2] / 2, start[1] + start[3] / 2, false);
  await until('a first visit goes into stage 1', () => shown('Canvas/Ingame'));
  // The preview shows every card, then turns them down.
  await until('the preview ends', async () => {
    const all = cards((await run('dump Canvas/Ingame/UIContents/Boards')).tree);
    return all.length > 0 && all.every((c) => !c.faceUp);
  });
  await page.screenshot({ path: join(artifacts, 'board.png') });
  check('the sound runs after the first tap', await page.evaluate(() => Module.audioContext &&
    Module.audioContext.state === 'running'));

  // Escape and the browser's back gesture are the back key: each pauses the stage.
  for (const [how, press] of [['Escape', () => page.keyboard.press('Escape')], ['back', () => page.goBack()]]) {
    await press();
    if (await until(`${how} pauses the stage`, () => shown('Canvas/Ingame/Pause'), 3000)) {
      check(`${how} pauses the stage`, true);
      await run('tap Canvas/Ingame/Pause/Card/Resume');
      await until(`the stage resumes after ${how}`, async () => !(await shown('Canvas/Ingame/Pause')), 3000);
    }
  }
  check('the back gesture leaves the page where it was', page.url() === url, page.url());
  const board = cards((await run('dump Canvas/Ingame/UIContents/Boards')).tree);
  const pairs = new Map();
  for (const c of board) pairs.set(c.id, [...(pairs.get(c.id) || []), c]);
  check('stage 1 deals six pairs', pairs.size === 6 && [...pairs.values()].every((p) => p.length === 2),
        JSON.stringify([...pairs.values()].map((p) => p.length)));

  // Each pair by touch, where the dump says its cards are; a pair's check takes 0.5 s. A tap
  // while the card before is still turning is not taken, as for a player, who taps again.
  const faceUpOrGone = async (c) => {
    const a = await run('dump ' + c.path);
    return !a.ok || !a.tree.activeInHierarchy ||
      a.tree.components.some((k) => k.type === 'CardObject' && k.faceUp);
  };
  const turn = async (c) => {
    for (let attempt = 0; attempt < 4; attempt++) {
      await tap(c.x, c.y, true);
      for (const end = Date.now() + 1000; Date.now() < end; await sleep(50)) if (await faceUpOrGone(c)) return true;
    }
    return false;
  };
  let index = 0;
  for (const [id, [a, b]] of pairs) {
    if (!(await turn(a))) check(`the first card of pair ${id} turns`, false);
    if (!(await turn(b))) check(`the second card of pair ${id} turns`, false);
    await until(`pair ${id} leaves the board`, async () => !(await shown(b.path)), 5000);
    if (++index === 3) await page.screenshot({ path: join(artifacts, 'board-half.png') });
  }
  await until('the clear panel comes up', () => shown('Canvas/Ingame/GameClear'));
  await sleep(800);
  await page.screenshot({ path: join(artifacts, 'clear.png') });

  const stored = await page.evaluate(() => localStorage.getItem('user-data'));
  check('localStorage "user-data" holds the stored form of the clear', stored === kClearedStageOne, stored);
  const prefs = await run('prefs');
  check('the game reads the same progress', prefs.ok && prefs.prefs['user-data'] === stored, JSON.stringify(prefs));

  // The page hidden (another tab) holds the game as a minimised window does.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(100);
  const heldAt = (await run('dump')).suspended;
  await setHidden(false);
  await sleep(100);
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
    await until(`${path} is shown`, () => shown(path), 5000);
    await run('tap ' + path);
  }
  await until('the ad offers its close button', () => shown('AdRewarded/Card/Close'), 10000);
  // The reward needs five seconds of the ad: stepped at once through the script.
  await run('wait 5.5');
  await run('tap AdRewarded/Card/Close');
  if (await until('the picture downloads', async () => downloaded !== null, 10000)) {
    const png = await readFile(join(artifacts, downloaded));
    const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
    check(`the picture downloads as a PNG (${suggested})`, png.readUInt32BE(0) === 0x89504e47 &&
          width === 720 && height === 1280 && suggested.endsWith('.png'), `${width}x${height} ${suggested}`);
  }
  await page.screenshot({ path: join(artifacts, 'gallery.png') });

  // Every file of the page is kept for offline play.
  await until('the service worker has the page', () => page.evaluate(() =>
    navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.some((n) => n.startsWith('veyrin-')))),
  20000);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  await page.reload();
  await page.evaluate(() => veyrin.ready);
  await sleep(300);
  check('offline, the page starts again from its cache', await shown('Canvas/Main') || await shown('Canvas/Start'));
  check('offline, the progress is still there',
        (await page.evaluate(() => localStorage.getItem('user-data'))) === kClearedStageOne);
  await page.screenshot({ path: join(artifacts, 'offline.png') });
  check('the page raised no errors', errors.length === 0, errors.join(' | '));
} catch (e) {
  check('the browser test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
}
console.log(`browser test took ${((Date.now() - started) / 1000).toFixed(1)} s; screenshots in ${artifacts}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
