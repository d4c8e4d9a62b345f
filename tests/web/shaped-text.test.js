// examples/shaped-text's page (built against the installed web engine) in
// Debian's headless chromium: the program's own checks of the glyphs it
// lays out and the frame it shows pass in the page as on the desktop
// (Arabic joined into 3 glyphs, right to left; Japanese wrapped with no
// missing glyph; Devanagari from its script's bundled face); the page's
// Arabic, Japanese and Devanagari look as the desktop's screenshot of the
// same program does, each in its own box; a character no bundled face has
// is named once in the console. Needs build/web (bash scripts/web); the
// desktop comparison needs the desktop's shaped-text (WICK_NATIVE_SHAPED_TEXT,
// else scripts/test-example's in build/test).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ROOT, serveAndLaunch, until } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-shaped-text-'));
const DESKTOP = process.env.WICK_NATIVE_SHAPED_TEXT ||
  path.join(ROOT, 'build', 'test', 'example', 'installed', 'shaped-text', 'shaped-text');
const CHECKS = 11;

let pages;
let page;

test.before(async () => {
  pages = await serveAndLaunch(OUT);
  const tab = await pages.browser.newPage();
  await tab.setViewport({ width: 640, height: 360 });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.goto(`${pages.base}shaped-text/index.html?size=640x360`);
  const checks = () => lines.filter((l) => /^(ok|FAILED): /.test(l));
  await until('the program\'s checks', lines, async () => {
    // A page that stopped says no more: fail at once.
    const stopped = lines.find((l) => l.startsWith('pageerror'));
    if (stopped) throw new Error(`the page stopped: ${stopped}\n${lines.join('\n')}`);
    return checks().length >= CHECKS;
  });
  // Past frame 50 the frame holds still but for the caret's blinking.
  const shot = path.join(OUT, 'page.png');
  await tab.screenshot({ path: shot });
  page = { tab, lines, checks: checks(), shot };
});

test.after(async () => {
  if (pages) await pages.stop();
});

test('shaped-text\'s own checks pass in the page', () => {
  const failed = page.checks.filter((l) => l.startsWith('FAILED'));
  assert.deepStrictEqual(failed, [], page.checks.join('\n'));
  const said = (re) => assert.ok(page.checks.some((l) => re.test(l)), `${re} in:\n${page.checks.join('\n')}`);
  said(/^ok: salam draws right to left in 3 glyphs, their characters left to right: 3 1 0$/);
  said(/^ok: office in DejaVu Sans draws 4 glyphs/);
  said(/^ok: the Japanese paragraph wraps in \d+ lines/);
  said(/^ok: the Hindi word draws \d+ glyphs, no missing-glyph box, from \/usr\/share\/fonts\/truetype\/lohit-devanagari\//);
});

test('a character no face on the page has is named once in the console', () => {
  // The pasted flags' regional indicators: no bundled face draws them.
  for (const cp of ['1F1EB', '1F1F7', '1F1EF', '1F1F5']) {
    const named = page.lines.filter((l) => l.includes(`no face on the page has U+${cp}:`));
    assert.strictEqual(named.length, 1, `U+${cp} named ${named.length} times:\n${page.lines.join('\n')}`);
  }
  // Each script the text holds has its face: none of its characters named.
  const named = page.lines.filter((l) => /no face on the page has U\+(0[6-9]|[3-9][0-9A-F])[0-9A-F]{2}:/.test(l));
  assert.deepStrictEqual(named, []);
});

// The boxes (top left x, y, width, height in the 640 x 360 frame) of the
// Arabic word, the Japanese paragraph and the Hindi word.
const BOXES = {
  Arabic: [430, 60, 210, 70],
  Japanese: [0, 190, 200, 170],
  Devanagari: [290, 250, 150, 80],
};

test('the page\'s Arabic, Japanese and Devanagari look as the desktop\'s', (t) => {
  if (!fs.existsSync(DESKTOP)) {
    t.skip(`no desktop shaped-text at ${DESKTOP} (set WICK_NATIVE_SHAPED_TEXT)`);
    return;
  }
  const desktop = path.join(OUT, 'desktop.png');
  execFileSync(DESKTOP, ['--headless', '--frames', '90', '--screenshot', desktop], {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, XDG_DATA_HOME: path.join(OUT, 'data'), XDG_CONFIG_HOME: path.join(OUT, 'config'),
      XDG_CACHE_HOME: path.join(OUT, 'cache') },
  });
  for (const [script, box] of Object.entries(BOXES)) {
    const [mean, colours] = execFileSync('python3', [path.join(__dirname, 'compare.py'), page.shot, desktop,
      ...box.map(String)]).toString().match(/mean (\S+) colours (\d+)/).slice(1).map(Number);
    // Glyphs set otherwise (letters unjoined, reversed, empty boxes) move
    // most of a box's ink.
    assert.ok(mean < 2, `${script}: mean channel difference ${mean} against the desktop's`);
    assert.ok(colours >= 8, `${script}: ${colours} colours in the page's box (no text drawn?)`);
  }
});
