// The browser page on a slow phone, as a first visit and as a visit after a new build: Chromium
// emulates the phone through the DevTools protocol (390 x 844 CSS pixels at 3x, touch; slow 4G:
// 562.5 ms latency, 1.47 Mbit/s down, 675 kbit/s up; the processor 4 times slower), on the page
// and on its service worker, whose fetches are the page's once it serves the page.
// For each of RUNS fresh contexts it measures:
// - the interactive title: veyrin.ready, then a tap on the title answered (the title gone);
// - the bytes received before that answer (DevTools' count, the responses the worker served
//   from its cache left out), and over the whole first visit until the network is quiet,
//   every package come and the worker's cache filled (the server's count of the bodies it
//   sent, each file compressed where that is smaller, as a server would: with brotli at its
//   best, as static hosts keep it, where the browser asks for it; ENCODING=gzip sends gzip -6
//   instead, as bench/web_download.sh counts);
// - with REBUILT_DIR (the same page built again with one picture changed), a second visit in
//   the same context served from that folder: the time to veyrin.ready and what it fetched.
// Prints each run and the medians.
//   [ENCODING=br|gzip] node bench/web_budget.mjs [PAGE_DIR [RUNS [REBUILT_DIR]]]
// (defaults: br, build-web, 3, none)
import { createServer } from 'node:http';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { readFile, readdir, stat } from 'node:fs/promises';
import { extname, join, resolve, normalize } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(resolve('web/package.json'));
const puppeteer = require('puppeteer-core');
const pageDir = resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 3);
const rebuiltDir = process.argv[4] ? resolve(process.argv[4]) : null;
const network = { offline: false, latency: 562.5, downloadThroughput: 1.47e6 / 8, uploadThroughput: 675e3 / 8 };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg' };

// A file as a server sends it: compressed where that is smaller.
const encoding = process.env.ENCODING || 'br';
if (!['br', 'gzip'].includes(encoding)) throw new Error(`ENCODING is br or gzip, got "${encoding}"`);
const bodies = new Map();
async function body(file) {
  if (!bodies.has(file)) {
    const raw = await readFile(file);
    const packed = encoding === 'br'
      ? brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } })
      : gzipSync(raw, { level: 6 });
    bodies.set(file, packed.length < raw.length ? { bytes: packed, encoded: true } : { bytes: raw, encoded: false });
  }
  return bodies.get(file);
}
async function filesBytes(dir, under = '') {
  let total = 0;
  for (const entry of await readdir(join(dir, under), { withFileTypes: true })) {
    const path = join(under, entry.name);
    if (entry.isDirectory()) { if (path !== 'cmake') total += await filesBytes(dir, path); }
    else total += (await body(join(dir, path))).bytes.length;
  }
  return total;
}

let root = pageDir;
let sent = 0, lastSent = Date.now();
const fetched = [];
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  try {
    const accepts = (req.headers['accept-encoding'] || '').split(/\s*,\s*/).map((e) => e.split(';')[0]);
    const file = join(root, path === '/' ? 'index.html' : path);
    // A request that does not accept the encoding gets the file as it is.
    const { bytes, encoded } = accepts.includes(encoding) ? await body(file) : { bytes: await readFile(file), encoded: false };
    res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream',
                         ...(encoded ? { 'Content-Encoding': encoding } : {}) });
    res.end(bytes);
    sent += bytes.length;
    lastSent = Date.now();
    fetched.push(`${path.slice(1)} ${bytes.length}`);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// DevTools' count of what a target received from the network, request by request.
function counter(session) {
  const requests = new Map();
  session.on('Network.responseReceived', (e) => {
    if (e.response.fromServiceWorker || e.response.fromDiskCache) requests.set(e.requestId, null);
  });
  session.on('Network.dataReceived', (e) => {
    const r = requests.get(e.requestId);
    if (r !== null) requests.set(e.requestId, { bytes: (r ? r.bytes : 0) + e.dataLength, done: false });
  });
  session.on('Network.loadingFinished', (e) => {
    if (requests.get(e.requestId) !== null) requests.set(e.requestId, { bytes: e.encodedDataLength, done: true });
  });
  return () => [...requests.values()].reduce((sum, r) => sum + (r ? r.bytes : 0), 0);
}
async function throttle(session) {
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', network);
}

// Resolves once the server has sent nothing for `ms`, counted from the visit's start at least.
async function quiet(ms = 5000) {
  while (Date.now() - lastSent < ms) await sleep(250);
}
// What the server sent, as "name x count" for a file sent more than once.
const named = (list) => {
  const counts = new Map();
  for (const f of list) counts.set(f, (counts.get(f) || 0) + 1);
  return [...counts].map(([f, n]) => (n > 1 ? `${f} x${n}` : f)).join(', ');
};

const rows = [];
try {
  for (let i = 0; i < runs; ++i) {
    root = pageDir;
    await quiet(1000);
    sent = 0;
    fetched.length = 0;
    lastSent = Date.now();
    const context = await browser.createIncognitoBrowserContext();
    const counts = [];
    // The worker's fetches are its own: each worker of this context is throttled as it starts.
    browser.on('targetcreated', async (target) => {
      if (target.type() !== 'service_worker' || target.browserContext() !== context) return;
      const session = await target.createCDPSession();
      counts.push(counter(session));
      await throttle(session);
    });
    const page = await context.newPage();
    const cdp = await page.target().createCDPSession();
    counts.push(counter(cdp));
    await throttle(cdp);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const start = Date.now();
    await page.goto(url);
    const readyMs = await page.evaluate(() => veyrin.ready.then(() => performance.now()));
    await page.touchscreen.tap(195, 422);
    let answeredMs = 0;
    for (;;) {
      const answer = await page.evaluate(() => {
        const a = veyrin.run('dump Canvas/Start');
        return { gone: !a.ok || !a.tree.activeInHierarchy, at: performance.now() };
      });
      if (answer.gone) { answeredMs = answer.at; break; }
      if (Date.now() - start > 300000) throw new Error('the title did not answer a tap within 5 minutes');
      await sleep(50);
    }
    const before = counts.reduce((sum, c) => sum + c(), 0);
    // The packages come one by one, each asked once the one before has come: the server is
    // quiet between them, so their arrival is waited for in the page.
    await page.evaluate(() => new Promise((ok) => {
      // A page of one package (an older build) has none to wait for.
      const poll = () => (typeof veyrinPackages === 'undefined' || veyrinPackages.state().every((p) => p.arrived)
        ? ok() : setTimeout(poll, 200));
      poll();
    }));
    await quiet();
    const row = { readyMs, answeredMs, before, firstVisit: sent, firstFetched: named(fetched) };
    if (rebuiltDir) {
      root = rebuiltDir;
      sent = 0;
      fetched.length = 0;
      lastSent = Date.now();
      await page.reload();
      row.secondReadyMs = await page.evaluate(() => veyrin.ready.then(() => performance.now()));
      await quiet();
      row.secondVisit = sent;
      row.secondFetched = named(fetched);
    }
    rows.push(row);
    console.log(`run ${i + 1}: ready ${Math.round(readyMs)} ms, title answers a tap ${Math.round(answeredMs)} ms, ` +
      `${before} bytes before it, ${row.firstVisit} bytes over the first visit (${row.firstFetched})` +
      (rebuiltDir ? `; after the rebuild: ready ${Math.round(row.secondReadyMs)} ms, ${row.secondVisit} bytes: ` +
        row.secondFetched : ''));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
const median = (key) => {
  const v = rows.map((r) => r[key]).sort((a, b) => a - b);
  return v[Math.floor((v.length - 1) / 2)];
};
const mb = (n) => (n / 1e6).toFixed(2);
const files = await filesBytes(pageDir);
console.log(`${pageDir}, sent with ${encoding}, medians of ${runs}: ready ${(median('readyMs') / 1000).toFixed(1)} s, title interactive ` +
  `${(median('answeredMs') / 1000).toFixed(1)} s, ${mb(median('before'))} MB before it, first visit ` +
  `${mb(median('firstVisit'))} MB (${(median('firstVisit') / files).toFixed(2)} x the build's ${mb(files)} MB as sent)` +
  (rebuiltDir ? `; after the rebuild ready ${(median('secondReadyMs') / 1000).toFixed(1)} s, ` +
    `${mb(median('secondVisit'))} MB fetched` : ''));
