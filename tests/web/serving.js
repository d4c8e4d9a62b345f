// What the page tests share: build/web served on 127.0.0.1 by serve.py
// (with the headers the engine's threads need), Debian's headless chromium
// (SwiftShader's WebGL, no GPU) on a profile of its own, and a wait for
// what a page shows, with a hang guard.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB = path.join(ROOT, 'build', 'web');
// Hang guards only: a page that never gets there fails instead of waiting.
const GUARD_MS = 180000;

// Serves build/web and starts the browser (its profile below OUT, ARGS
// added to its command line): { base, browser, stop }.
async function serveAndLaunch(out, args = []) {
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), WEB, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim()));
    server.once('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      userDataDir: fs.mkdtempSync(path.join(out, 'profile-')),
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--enable-unsafe-swiftshader', ...args],
    });
  } catch (e) {
    server.kill();
    throw e;
  }
  const stop = async () => {
    await browser.close();
    server.kill();
  };
  return { base, browser, stop };
}

// CHECK's first truthy answer, asked every quarter second; past the guard
// an error naming WHAT with the page's last lines.
async function until(what, lines, check) {
  const end = Date.now() + GUARD_MS;
  for (;;) {
    const found = await check();
    if (found) return found;
    if (Date.now() > end) throw new Error(`${what}: not seen; the page said:\n${lines.slice(-30).join('\n')}`);
    await new Promise((r) => setTimeout(r, 250));
  }
}

module.exports = { ROOT, WEB, serveAndLaunch, until };
