// examples/pixel-art's page (built against the installed web engine) in
// Debian's headless chromium at device pixel ratios of 2 and 3, as on a
// phone's dense screen: the canvas's backing store is its size in CSS
// pixels times the ratio; the pixel-perfect picture takes the largest whole
// factor that fits those pixels, every art pixel a solid square of it (no
// colour between two art pixels) with black bars, as the desktop's check of
// the same program asks; and under the show-all policy at a ratio of 3 the
// picture keeps its aspect with bars above and below. Needs build/web (bash
// scripts/web).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ROOT, serveAndLaunch, until } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-pixel-art-'));
const CHECK = path.join(ROOT, 'examples', 'pixel-art', 'check_screenshot.py');

let pages;

test.before(async () => {
  pages = await serveAndLaunch(OUT);
});

test.after(async () => {
  if (pages) await pages.stop();
});

// The page in a window of WxH CSS pixels at RATIO device pixels to one;
// returns the tab, its console lines and the line the program said its
// picture's factor in.
async function open(width, height, ratio, query = '') {
  const tab = await pages.browser.newPage();
  await tab.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: true });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.goto(`${pages.base}pixel-art/index.html?${query}`);
  const shown = await until('the picture\'s factor', lines, async () => lines.find((l) => / shown /.test(l)));
  const canvas = await tab.evaluate(() => {
    const c = document.querySelector('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  return { tab, lines, shown, canvas };
}

for (const [ratio, factor] of [[2, 3], [3, 4]]) {
  test(`pixel-art's page at a device pixel ratio of ${ratio}: the art at ${factor}x in solid squares`, async () => {
    const { tab, lines, shown, canvas } = await open(480, 270, ratio);
    const [w, h] = [480 * ratio, 270 * ratio];
    assert.deepStrictEqual(canvas, [w, h, 480, 270], 'the canvas\'s backing store against its CSS size');
    // The factor of the device's pixels (the CSS pixels would give 1).
    assert.strictEqual(shown, `pixel-art: 320 x 180 shown at ${factor}x in ${w} x ${h}`);
    const shot = path.join(OUT, `ratio-${ratio}.png`);
    let report = '';
    await until(`the picture passing its check at ${factor}x`, lines, async () => {
      await tab.screenshot({ path: shot });
      try {
        report = execFileSync('python3', [CHECK, shot, String(factor)], { stdio: 'pipe' }).toString();
        return true;
      } catch (e) {
        report = String(e.stderr);
        return false;
      }
    }).catch((e) => { throw new Error(`${e.message}\n${report}`); });
    assert.match(report, new RegExp(`at ${factor}x, .*every pixel a solid square`));
    await tab.close();
  });
}

// 480 x 360 CSS pixels at 3 to one: 1440 x 1080, the 320 x 180 picture
// fitted at 4.5x, 1440 x 810, 135 rows of black above and below.
test('pixel-art\'s page under show-all at a device pixel ratio of 3 letterboxes', async () => {
  const { tab, lines, shown, canvas } = await open(480, 360, 3, 'option=show-all');
  assert.deepStrictEqual(canvas, [1440, 1080, 480, 360]);
  assert.strictEqual(shown, 'pixel-art: 320 x 180 shown all at 4.5x in 1440 x 1080');
  const shot = path.join(OUT, 'show-all.png');
  const bars = await until('the letterboxed frame', lines, async () => {
    await tab.screenshot({ path: shot });
    const [top, bottom] = execFileSync('python3', [path.join(__dirname, 'sharpness.py'), shot]).toString()
      .match(/top (\d+) bottom (\d+)/).slice(1).map(Number);
    return top > 0 && top < 1080 ? { top, bottom } : null;
  });
  assert.ok(Math.abs(bars.top - 135) <= 1 && Math.abs(bars.bottom - 135) <= 1, `bars ${JSON.stringify(bars)}`);
  await tab.close();
});

// A page address gives a program's own option its value, as one argument
// however it reads (a space, an equals sign), and names what it leaves out.
test('pixel-art\'s page takes an option\'s value from its address', async () => {
  const { tab, lines } = await open(480, 360, 1,
    `option=snapshot=${encodeURIComponent('my shot=1.png')}&option=show-all&option=${encodeURIComponent('--x; y')}`);
  const saved = await until('the snapshot saved', lines, async () => lines.find((l) => /^pixel-art: saved /.test(l)));
  assert.match(saved, /\/my shot=1\.png$/);
  assert.ok(lines.some((l) => l.includes('option "--x; y" is not NAME or NAME=VALUE')), lines.join('\n'));
  await tab.close();
});
