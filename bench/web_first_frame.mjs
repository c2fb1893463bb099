// The browser page's time to its first interactive frame in headless Chromium, over RUNS fresh
// loads (no cache, no service worker): the game has started and a frame has been presented
// after it, as web/test/browser-test.mjs measures it. With MBITS, each load's network is held
// to that many megabits a second (20 is a good phone connection), so the download counts too.
//   node bench/web_first_frame.mjs [PAGE_DIR [RUNS [MBITS]]]    # defaults: build-web, 5, none
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, resolve, normalize } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(resolve('web/package.json'));
const puppeteer = require('puppeteer-core');
const pageDir = resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 5);
const mbits = Number(process.argv[4] || 0);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  try {
    const body = await readFile(join(pageDir, path === '/' ? 'index.html' : path));
    res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    res.end(body);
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
const times = [];
try {
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createIncognitoBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 450, height: 800, deviceScaleFactor: 1 });
    if (mbits > 0) {
      const cdp = await page.target().createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
        downloadThroughput: mbits * 1e6 / 8, uploadThroughput: mbits * 1e6 / 8 });
    }
    await page.goto(url);
    times.push(await page.evaluate(() => veyrin.ready.then(() => new Promise((ok) =>
      requestAnimationFrame(() => requestAnimationFrame(() => ok(performance.now())))))));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
const sorted = [...times].sort((a, b) => a - b);
console.log(`${pageDir}${mbits ? ` at ${mbits} Mbit/s` : ''}: first interactive frame median ` +
  `${Math.round(sorted[Math.floor((sorted.length - 1) / 2)])} ms over ${runs} loads ` +
  `(${times.map(Math.round).join(', ')} ms)`);
