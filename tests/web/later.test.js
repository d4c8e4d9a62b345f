// The game's page preloads only what its main menu reads; the rest of its
// resources (build/web/tumblewick/tumblewick.later.data) comes after the
// first frame. Here the browser holds that request back, or fails it: the
// menu is drawn without it, a run begun before it arrives waits for its
// files and plays as on the desktop, and a failed download is said in the
// page. Needs build/web (bash scripts/web) and the desktop game
// (WICK_NATIVE_TUMBLEWICK, else build/test/app/tumblewick).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { WEB, serveAndLaunch, until, dumps, script, native: nativeIn, nativeDump } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-later-'));
const LATER = 'tumblewick.later.data';
// The page's download before its first frame, compressed: 4.9 MB when the
// page preloaded every file.
const FIRST_LIMIT = 3.5 * 1000 * 1000;

let pages;
let base;
let browser;

test.before(async () => {
  pages = await serveAndLaunch(OUT, ['--autoplay-policy=no-user-gesture-required']);
  ({ base, browser } = pages);
});

test.after(async () => {
  if (pages) await pages.stop();
});

// Opens the game's page with QUERY at 568x320; each request for the later
// files goes to LATER_REQUEST(request, count) instead of the network
// (count: the requests for them so far, this one included). Returns the
// page, its console lines and the bytes of every response so far by name.
async function open(query, laterRequest) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 568, height: 320, deviceScaleFactor: 1, hasTouch: true });
  const lines = [];
  const bytes = {};
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  tab.on('response', (r) => {
    const name = new URL(r.url()).pathname.split('/').pop();
    bytes[name] = (bytes[name] || 0) + Number(r.headers()['content-length'] || 0);
  });
  // The network's answers, not copies a service worker kept.
  await tab.setBypassServiceWorker(true);
  await tab.setRequestInterception(true);
  let count = 0;
  tab.on('request', (r) => {
    if (r.url().endsWith(`/${LATER}`)) laterRequest(r, ++count);
    else r.continue();
  });
  await tab.goto(`${base}tumblewick/index.html?size=568x320&seed=2&${query}`);
  await tab.focus('canvas');
  return { tab, lines, bytes };
}

// Lets a held request go on, unless the page has called it off meanwhile.
function release(request) {
  request.continue().catch(() => {});
}

test('the menu\'s first frame comes before the later files, from a smaller first download', async () => {
  assert.ok(fs.existsSync(path.join(WEB, 'tumblewick', LATER)), `${LATER} is in the page's folder`);
  const held = [];
  const { tab, lines, bytes } = await open(`script=${script(['1.0 dump menu', '60.0 dump end'])}`,
    (r) => held.push(r));
  await until('the menu dump', lines, async () => dumps(lines).menu);
  const first = { ...bytes };
  const at = await tab.evaluate(() => ({ frame: Module.wickFirstFrameMs, asked: Module.wickLaterAskedMs,
    landed: Module.wickLaterMs }));
  assert.ok(at.frame > 0, 'no first frame');
  assert.ok(at.asked >= at.frame, `the later files were asked for at ${at.asked} ms, the first frame came at ${at.frame} ms`);
  assert.strictEqual(at.landed, undefined, 'the later files arrived while held back');
  assert.strictEqual(held.length, 1, `${held.length} requests for the later files`);
  assert.strictEqual(first[LATER], undefined);
  const total = Object.values(first).reduce((a, b) => a + b, 0);
  assert.ok(total > 1e6 && total <= FIRST_LIMIT, `${total} bytes before the first frame: ${JSON.stringify(first)}`);
  // The menu is drawn as on the desktop, the later files still held back.
  const shot = path.join(OUT, 'menu-held.png');
  await tab.screenshot({ path: shot });
  const dir = nativeIn(OUT, 'menu', ['1.0 screenshot menu', '1.0 dump menu']);
  const [mean, colours] = execFileSync('python3', [path.join(__dirname, 'compare.py'), shot, path.join(dir, 'menu.png')])
    .toString().match(/mean (\S+) colours (\d+)/).slice(1).map(Number);
  assert.strictEqual(dumps(lines).menu.scene, nativeDump(dir, 'menu').scene);
  assert.ok(mean < 10 && colours >= 500, `the menu drawn before the later files: mean channel difference ${mean} `
    + `against the desktop's, ${colours} colours`);

  held.forEach(release);
  await until('the later files in place', lines, async () => tab.evaluate(() => Module.wickLaterMs));
  const later = await tab.evaluate(() => Module.wickLater.files.map((f) => f[0]));
  assert.ok(later.includes('Hobbit.png'), `the run's hero is not among the later files: ${later}`);
  const sizes = await tab.evaluate((names) => names.map((n) => Module.FS.stat(`/Resources/${n}`).size), later);
  const expected = later.map((n) => fs.statSync(path.join(WEB, 'native', 'app', 'Resources', n)).size);
  assert.deepStrictEqual(sizes, expected);
  assert.ok(!lines.some((l) => /^pageerror|waited/.test(l)), lines.join('\n'));
  await tab.close();
});

// The run's art, sounds and music are all later files: the page asks for
// them on the run's first frame, while the download is held back, and
// waits for them. Its dumps are the desktop's, at two frame rates.
for (const fps of [60, 30]) {
  test(`a run begun before the later files arrive waits for them and plays as on the desktop (--fps ${fps})`, async () => {
    const play = ['1.5 tap 0.422 0.609', '4.2 tap 0.78 0.79', '5.5 tap 0.5 0.5',
      '7.0 dump run1', '9.0 dump run2'];
    // The background download never comes; the wait's own request comes
    // 1.5 s late.
    const { tab, lines } = await open(`fps=${fps}&script=${script(play)}`, (r, count) => {
      if (count > 1) setTimeout(() => release(r), 1500);
    });
    const d = await until('two dumps of the run', lines, async () => {
      const all = dumps(lines);
      return all.run2 ? all : null;
    });
    const waited = lines.find((l) => /was asked for before it arrived: the page waited \d+ ms/.test(l));
    assert.ok(waited, `the page did not wait for the later files:\n${lines.slice(-30).join('\n')}`);
    assert.ok(Number(/waited (\d+) ms/.exec(waited)[1]) >= 1000, waited);
    const missing = lines.filter((l) => /cannot load|not in the frame cache|no frame|could not be downloaded|pageerror/.test(l));
    assert.deepStrictEqual(missing, []);
    const dir = nativeIn(OUT, `run-${fps}`, play, ['--fps', String(fps)]);
    for (const name of ['run1', 'run2']) {
      assert.deepStrictEqual(d[name], nativeDump(dir, name), `${name}: the page's dump against the desktop's`);
    }
    await tab.close();
  });
}

test('a failed download of the later files is said in the page, and the game goes on', async () => {
  const play = ['1.0 dump menu', '1.5 tap 0.422 0.609', '4.2 tap 0.78 0.79', '5.5 tap 0.5 0.5', '7.0 dump run1'];
  const { tab, lines } = await open(`script=${script(play)}`, (r) => r.abort('failed'));
  const said = await until('the page saying the download failed', lines, async () => tab.evaluate(() => {
    const why = document.getElementById('why');
    return getComputedStyle(why).display !== 'none' && why.textContent;
  }));
  assert.strictEqual(said, 'Part of the game (its later pictures and sounds) could not be downloaded: '
    + 'check the connection and reload the page.');
  await until('a dump of the run', lines, async () => dumps(lines).run1);
  assert.strictEqual(await tab.evaluate(() => getComputedStyle(document.getElementById('canvas')).visibility), 'visible');
  assert.ok(!lines.some((l) => /^pageerror/.test(l)), lines.join('\n'));
  assert.ok(lines.some((l) => /later files: tumblewick\.later\.data could not be downloaded/.test(l)), lines.join('\n'));
  await tab.close();
});
