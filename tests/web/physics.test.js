// examples/physics's page (built against the installed web engine, Box2D
// from Debian's source) in Debian's headless chromium: the world reaches
// step 600 with the crate dragged by the scripted finger, and its resting
// frame passes the desktop's check of the same program (the pile in its bay,
// the crate and the ball on the one-way platform). With
// WICK_NATIVE_PHYSICS naming the desktop's program, the page's frame is
// compared with the desktop's (mean channel difference under 10) and the
// step-600 lines of both are printed: the page's world is its own (another
// sinf and cosf), so the hashes are not asked to agree. Needs build/web
// (bash scripts/web).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ROOT, serveAndLaunch, until } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-physics-'));
const CHECK = path.join(ROOT, 'examples', 'physics', 'check_screenshot.py');

let pages;

test.before(async () => {
  pages = await serveAndLaunch(OUT);
});

test.after(async () => {
  if (pages) await pages.stop();
});

test('physics\'s page: the pile at rest and the crate dragged onto the platform', async () => {
  const tab = await pages.browser.newPage();
  await tab.setViewport({ width: 480, height: 320, deviceScaleFactor: 1 });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.goto(`${pages.base}physics/index.html?size=480x320&option=drag`);
  const step = await until('step 600', lines, async () => lines.find((l) => /^physics: step 600: /.test(l)));
  assert.match(step, /sensor entered [1-9]/);
  const shot = path.join(OUT, 'page.png');
  let report = '';
  await until('the resting frame passing its check', lines, async () => {
    await tab.screenshot({ path: shot });
    try {
      report = execFileSync('python3', [CHECK, shot], { stdio: 'pipe' }).toString();
      return true;
    } catch (e) {
      report = String(e.stderr);
      return false;
    }
  }).catch((e) => { throw new Error(`${e.message}\n${report}`); });
  console.log(`page:    ${step}`);
  const native = process.env.WICK_NATIVE_PHYSICS;
  if (native) {
    const desktop = path.join(OUT, 'desktop.png');
    const said = execFileSync(native, ['--headless', '--size', '480x320', '--frames', '660', '--drag',
      '--screenshot', desktop], { env: { ...process.env, ALSOFT_DRIVERS: 'null' } }).toString();
    console.log(`desktop: ${said.split('\n').find((l) => /^physics: step 600: /.test(l))}`);
    const compared = execFileSync('python3', [path.join(__dirname, 'compare.py'), shot, desktop]).toString();
    const mean = Number(/mean ([\d.]+)/.exec(compared)[1]);
    console.log(`the page's frame against the desktop's: mean channel difference ${mean}`);
    assert.ok(mean < 10, `the page's resting frame against the desktop's: mean channel difference ${mean}`);
  }
  await tab.close();
});
