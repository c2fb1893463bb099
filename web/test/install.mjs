// Installing the page to a home screen: Chromium finds nothing against it (the manifest, its
// icons, the service worker), and every picture the manifest names loads at the size it says.
// The browser's own context: Chromium installs nothing from an incognito one.
export async function installChecks({ browser, url, check }) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 450, height: 800, deviceScaleFactor: 1 });
    await page.goto(url);
    const cdp = await page.target().createCDPSession();
    // Chromium asks for a worker that controls the page: one visit installs it, and it claims
    // the page once active.
    // A worker that fails to install must fail the check below, not hang the test.
    await page.evaluate(() => Promise.race([new Promise((ok) => setTimeout(ok, 20000)),
      navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ||
        new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok, { once: true })))]));
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check('Chromium finds the page installable', installabilityErrors.length === 0,
          `expected no errors, got ${JSON.stringify(installabilityErrors)}`);
    const { errors, data } = await cdp.send('Page.getAppManifest');
    check('the manifest reads without errors', errors.length === 0 && data,
          `expected none, got ${JSON.stringify(errors)}`);
    const manifest = JSON.parse(data || '{}');
    const pictures = [...(manifest.icons || []), ...(manifest.screenshots || [])];
    check('the manifest names icons and screenshots',
          (manifest.icons || []).length >= 4 && (manifest.screenshots || []).length >= 2,
          `expected at least 4 and 2, got ${(manifest.icons || []).length} and ${(manifest.screenshots || []).length}`);
    // Each as the browser decodes it, from the page's own folder.
    const loaded = await page.evaluate((list) => Promise.all(list.map(async ({ src, type }) => {
      try {
        const response = await fetch(src);
        const blob = await response.blob();
        const bitmap = await createImageBitmap(blob);
        return { src, ok: response.ok, type: blob.type === type, size: `${bitmap.width}x${bitmap.height}` };
      } catch (e) {
        return { src, ok: false, error: String(e) };
      }
    })), pictures.map(({ src, type }) => ({ src, type })));
    const wrong = loaded.filter((got, i) => !got.ok || !got.type || got.size !== pictures[i].sizes);
    check('every icon and screenshot of the manifest loads at its size', wrong.length === 0,
          wrong.map((got) => `${got.src}: expected ${pictures[loaded.indexOf(got)].sizes}, got ${got.error ||
            (got.type ? got.size : 'another type')}`).join('; '));
    const touch = await page.evaluate(() => {
      const link = document.querySelector('link[rel="apple-touch-icon"]');
      return link ? fetch(link.href).then((r) => r.blob()).then(createImageBitmap)
        .then((b) => `${b.width}x${b.height}`, (e) => String(e)) : 'no link';
    });
    check('the apple-touch-icon loads at 180 px', touch === '180x180', `expected 180x180, got ${touch}`);
  } catch (e) {
    check('the install checks ran to their end', false, e.stack || String(e));
  } finally {
    await page.close();
  }
}
