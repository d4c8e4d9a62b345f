// Prints each page's download (bytes over the wire, as served by serve.py)
// before its first frame drawn, the time to that frame, in headless
// Chromium, and what the page fetched after it (its later files):
//   node tests/web/measure.js [FOLDER] [--mbit N]   (after bash scripts/web;
//   FOLDER holds the pages' folders, build/web by default; --mbit N holds
//   the browser's network to N megabits a second each way)
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

(async () => {
  const options = process.argv.slice(2);
  const at = options.indexOf('--mbit');
  const mbit = at >= 0 ? Number(options.splice(at, 2)[1]) : 0;
  const web = options[0] ? path.resolve(options[0]) : path.resolve(__dirname, '..', '..', 'build', 'web');
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), web, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'wick-measure-')),
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
  });
  try {
    for (const page of ['first-program', 'tumblewick']) {
      const tab = await browser.newPage();
      await tab.setViewport({ width: 568, height: 320 });
      if (mbit > 0) {
        const cdp = await tab.createCDPSession();
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions',
          { offline: false, latency: 20, downloadThroughput: mbit * 125000, uploadThroughput: mbit * 125000 });
      }
      // The later files are asked for only after the first frame.
      let bytes = 0, later = 0;
      tab.on('response', async (r) => {
        const n = Number(r.headers()['content-length'] || 0);
        if (/\.later\.data$/.test(new URL(r.url()).pathname)) later += n;
        else bytes += n;
      });
      const crashed = new Promise((resolve, reject) => tab.on('pageerror', reject));
      crashed.catch(() => {});
      await tab.goto(`${base}${page}/index.html?size=568x320`);
      try {
        await Promise.race([crashed,
          tab.waitForFunction(() => window.Module && Module.wickFirstFrameMs, { timeout: 300000, polling: 200 })]);
        const ms = await tab.evaluate(() => Module.wickFirstFrameMs);
        console.log(`${page}: ${(bytes / 1e6).toFixed(3)} MB downloaded, first frame at ${Math.round(ms)} ms` +
          (later ? `, then ${(later / 1e6).toFixed(3)} MB of later files` : ''));
      } catch (e) {
        // One page that never draws does not hide the other's numbers.
        console.log(`${page}: ${(bytes / 1e6).toFixed(2)} MB downloaded, no first frame (${e.message})`);
        process.exitCode = 1;
      }
      await tab.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
})();
