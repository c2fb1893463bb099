// A first visit on a network that is slow past chapter 1: a server of its own holds the packages
// of chapters 2 and on back until the test lets them go. The title and chapter 1 play; paging to
// chapter 2 shows it coming ("Downloading N%", START reading "LOADING" and refusing to start); paging on
// to chapter 3 asks for its package at once, beside chapter 2's; once let go the pages fill in
// and chapter 2's first stage plays. The game is held and stepped in
// game time; only the network's doing (a package coming) is waited for in real time.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg' };
// Chapter 1 cleared, so chapter 2's first stage is open.
const kChapterOneCleared = JSON.stringify({
  clearStageDataSet: { 1: 1, 2: 1, 3: 1, 4: 1, 5: 1 }, itemDataSet: {}, shopDataSet: {},
  illustDataSet: [101, 102, 103, 104, 105],
});

export async function heldChapter({ browser, pageDir, check, artifacts, width, height }) {
  let release;
  const released = new Promise((ok) => { release = ok; });
  const asked = [];
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const name = path === '/' ? 'index.html' : path.replace(/^\//, '');
    asked.push(name);
    if (/^veyrin-chapter-([2-9]|\d\d+)\.[0-9a-f]+\.data$/.test(name)) await released;
    try {
      const body = await readFile(join(pageDir, name));
      res.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const context = await browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument((stored) => {
      if (localStorage.getItem('user-data')) return;
      localStorage.setItem('user-data', stored);
      localStorage.setItem('veyrin.prefs-keys', '["user-data"]');
    }, kChapterOneCleared);
    await page.goto(url);
    // Real time: the page starting and every package before chapter 2's coming.
    const others = await page.evaluate(() => Promise.race([veyrin.ready.then(() => new Promise((ok) => {
      const before = () => {
        const state = veyrinPackages.state();
        return state.slice(0, state.findIndex((p) => p.name === 'chapter-2'));
      };
      const poll = () => (before().every((p) => p.arrived) ? ok(true) : setTimeout(poll, 20));
      poll();
    })), new Promise((ok) => setTimeout(() => ok(false), 30000))]));
    check('the page starts and brings the packages before chapter 2\'s', others, errors.join(' | '));
    if (!others) return;
    const run = (line) => page.evaluate((l) => veyrin.run(l), line);
    const label = async (path) => {
      const found = await run(`dump ${path}`);
      if (!found.ok || !found.tree.activeInHierarchy) return null;
      return (found.tree.components.find((c) => c.type === 'Label') || {}).text;
    };
    const shown = async (path) => { const d = await run(`dump ${path}`); return d.ok && d.tree.activeInHierarchy; };
    await page.evaluate(() => veyrin.hold(true));
    await run('wait 0.3');
    await run('tap Canvas/Start');
    await run('wait 1.5');
    check('with chapter 1 there, the lobby opens on it with nothing coming',
          (await shown('Canvas/Main')) && (await label('Canvas/Main/Stages/Download')) === null,
          String(await label('Canvas/Main/Stages/Download')));

    await run('tap Canvas/Main/Chapters/Right');
    await run('wait 1');
    // Its first stage (stage 6), open since chapter 1 is cleared, chosen as a player would.
    await run('tap Canvas/Main/Stages/StageList/Contents/Stage6');
    await run('wait 0.3');
    await page.screenshot({ path: join(artifacts, 'chapter-coming.png') });
    const note = await label('Canvas/Main/Stages/Download');
    check('chapter 2, held back, shows its page with "Downloading N%"', /^Downloading \d+%$/.test(note || ''),
          `expected "Downloading N%", got ${note}`);
    const startCaption = await label('Canvas/Main/Bottom/Start/Label');
    check('START says its stage is still loading', startCaption === 'LOADING',
          `expected "LOADING", got ${startCaption}`);
    check('chapter 2\'s package is asked for, first of those held', asked.some((n) => n.startsWith('veyrin-chapter-2.')) &&
          !asked.some((n) => n.startsWith('veyrin-chapter-3.')), asked.join(', '));
    await run('tap Canvas/Main/Chapters/Right');
    await run('wait 1');
    check('paging on to chapter 3 asks for its package at once', asked.some((n) => n.startsWith('veyrin-chapter-3.')),
          asked.join(', '));
    await run('tap Canvas/Main/Chapters/Left');
    await run('wait 1');
    await run('tap Canvas/Main/Bottom/Start');
    await run('wait 0.5');
    check('START does not start a stage whose pictures are coming', !(await shown('Canvas/Ingame')));

    release();
    const arrived = await page.evaluate(() => new Promise((ok) => {
      const end = Date.now() + 20000;
      const poll = () => {
        if (veyrinPackages.state().every((p) => p.arrived)) ok(true);
        else if (Date.now() > end) ok(false);
        else setTimeout(poll, 20);
      };
      poll();
    }));
    check('the held package comes once let go', arrived);
    await run('wait 0.5');
    await page.screenshot({ path: join(artifacts, 'chapter-arrived.png') });
    check('chapter 2 filled in: no download note, START names its stage',
          (await label('Canvas/Main/Stages/Download')) === null &&
            (await label('Canvas/Main/Bottom/Start/Label')) === 'START 2-1',
          `${await label('Canvas/Main/Stages/Download')} / ${await label('Canvas/Main/Bottom/Start/Label')}`);
    await run('tap Canvas/Main/Bottom/Start');
    await run('wait 1');
    check('chapter 2\'s first stage plays', await shown('Canvas/Ingame'));
    const stage = await label('Canvas/Ingame/UIContents/Header/Stage');
    check('the board is chapter 2\'s first stage', stage === 'CHAPTER 2-1', `expected CHAPTER 2-1, got ${stage}`);
    check('the page raised no errors', errors.length === 0, errors.join(' | '));
  } finally {
    release();
    await context.close();
    server.close();
  }
}
