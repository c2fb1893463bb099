// The service worker keeps what the page fetched, once: a first visit in a fresh context, served
// by a server of its own that counts each file's requests, leaves every file of the build in the
// worker's cache under its own name and fetched once (the page itself may be fetched twice: its
// first load does not pass through the worker, which fetches it again for offline visits). Then
// a new build where one picture of chapter 2 changed: the next visit fetches only that chapter's
// package, the page and the worker, and the cache drops the old package.
import { createServer } from 'node:http';
import { readFile, readdir } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

// The game started in `page`; a failure, rather than a hang, when it does not within 30 s.
const started = (page) => Promise.race([page.evaluate(() => veyrin.ready.then(() => new Promise((ok) => {
  const poll = () => (veyrinPackages.state().every((p) => p.arrived) ? ok(true) : setTimeout(poll, 20));
  poll();
}))),
  new Promise((_, fail) => { setTimeout(() => fail(new Error('the page did not start within 30 s')), 30000).unref(); })]);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg' };

// The files a page folder serves, as paths relative to it, less the build's own folder.
async function filesOf(dir, under = '') {
  const out = [];
  for (const entry of await readdir(join(dir, under), { withFileTypes: true })) {
    const path = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) { if (path !== 'cmake') out.push(...await filesOf(dir, path)); }
    else out.push(path);
  }
  return out;
}

export async function offlineCache({ browser, pageDir, check }) {
  const counts = new Map();
  // Paths served from memory instead of the folder: the "new build".
  const replaced = new Map();
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const name = path === '/' ? 'index.html' : path.replace(/^\//, '');
    counts.set(name, (counts.get(name) || 0) + 1);
    try {
      const body = replaced.get(name) ?? await readFile(join(pageDir, name));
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
    const kept = () => page.evaluate(() => caches.open('veyrin-files').then((c) => c.keys())
      .then((keys) => keys.map((r) => new URL(r.url).pathname.slice(1))));
    // What the browser does on its own, waited for in real time.
    const keeps = async (want, ms = 20000) => {
      const sorted = JSON.stringify([...want].sort());
      for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 100)))
        if (JSON.stringify((await kept()).sort()) === sorted) return true;
      return false;
    };
    // The install dialog's screenshots are fetched by the browser only for that dialog, never kept;
    // the privacy policy and the terms only when Settings opens them, in a tab the worker leaves alone.
    const ownPages = ['privacy.html', 'terms.html'];
    const built = (await filesOf(pageDir)).filter((f) => f !== 'sw.js' && !f.startsWith('screenshots/') &&
                                                         !ownPages.includes(f));
    await page.evaluateOnNewDocument(() => {
      window.statusTexts = [];
      new MutationObserver(() => {
        const s = document.getElementById('status');
        if (s && s.textContent !== window.statusTexts.at(-1)) window.statusTexts.push(s.textContent);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await page.goto(url);
    await started(page);
    const loading = await page.evaluate(() => ({ texts: window.statusTexts, gone: !document.getElementById('loading') }));
    check('the loading screen counts the package in megabytes and goes when the game starts',
          loading.gone && loading.texts.some((t) => /^\d+\.\d of \d+\.\d MB$/.test(t)) &&
          !loading.texts.some((t) => t.includes('Downloading')),
          `expected "N.N of N.N MB" and no "Downloading", got ${JSON.stringify(loading)}`);
    const complete = await keeps(built);
    const got = (await kept()).sort();
    check('the worker keeps each file of the build once, as the page fetched it', complete,
          `expected ${built.sort().join(', ')}, got ${got.join(', ')}`);
    const twice = built.filter((f) => counts.get(f) !== 1 && !(f === 'index.html' && counts.get(f) === 2));
    check('a first visit fetches each file of the build once', twice.length === 0,
          `expected 1 request each, got ${twice.map((f) => `${f} ${counts.get(f) || 0}`).join(', ')}`);

    // The new build: a picture of chapter 2 changed, so its package has a new name, and the page
    // and the worker name it.
    const oldData = built.find((f) => /^veyrin-chapter-2\.[0-9a-f]+\.data$/.test(f));
    const newData = 'veyrin-chapter-2.0123456789ab.data';
    const rename = async (file) => (await readFile(join(pageDir, file), 'utf8')).replaceAll(oldData, newData);
    replaced.set(newData, await readFile(join(pageDir, oldData)));
    replaced.set('index.html', await rename('index.html'));
    replaced.set('sw.js', (await rename('sw.js')).replace(/\(Build [0-9a-f]+\)/, '(Build changed)'));
    counts.clear();
    await page.reload();
    await started(page);
    const now = built.map((f) => (f === oldData ? newData : f));
    const swapped = await keeps(now);
    check('after a new build the worker keeps its files and drops the old package', swapped,
          `expected ${now.sort().join(', ')}, got ${(await kept()).sort().join(', ')}`);
    const fetched = [...counts.keys()].sort();
    check('a visit after a new build fetches only what changed',
          JSON.stringify(fetched) === JSON.stringify(['index.html', 'sw.js', newData].sort()),
          `expected index.html, sw.js, ${newData}, got ${fetched.join(', ')}`);
  } finally {
    await context.close();
    server.close();
  }
}
