// Saved values outlive the page: tests/web/save-trial saves a number one
// higher every frame and prints "ack N" only once flush() answered true.
// The page is reloaded at random moments (by itself, right after the flush
// returned, before the browser has its thread back; and from outside at a
// random moment), and the browser is killed and started again on the same
// profile; after each, every acknowledged value must be there. Needs
// build/web (bash scripts/web).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serveAndLaunch, launch, until } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-saves-'));
const KEYS = 8;

let pages;

test.before(async () => {
  pages = await serveAndLaunch(OUT, [], false);
});

test.after(async () => {
  if (pages) await pages.stop();
});

// What a page's lines say: each start's values, in order, and the numbers
// acknowledged before each line index.
function starts(lines) {
  const out = [];
  lines.forEach((line, at) => {
    const m = /^start((?: k\d+=-?\d+)+)$/.exec(line);
    if (!m) return;
    const values = {};
    for (const kv of m[1].trim().split(' ')) values[kv.split('=')[0]] = Number(kv.split('=')[1]);
    out.push({ at, values });
  });
  return out;
}
function acks(lines, before = lines.length) {
  return lines.slice(0, before).map((l) => /^ack (\d+)$/.exec(l)).filter(Boolean).map((m) => Number(m[1]));
}
// The acknowledged numbers START's values lack (a key holding less than a
// number acknowledged for it).
function lost(start, acknowledged) {
  return acknowledged.filter((n) => (start.values[`k${n % KEYS}`] ?? -1) < n);
}
const random = (low, high) => low + Math.floor(Math.random() * (high - low + 1));

async function openTrial(browser, query, lines) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 64, height: 64 });
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  // Said when IndexedDB has every save made so far.
  await tab.evaluateOnNewDocument(() => window.addEventListener('wicksaved', () => console.log('stored')));
  await tab.goto(`${pages.base}save-trial/index.html?size=64x64${query}`);
  return tab;
}

test('every value flush() acknowledged is there after the page is reloaded at random moments', async () => {
  const context = await pages.browser.createBrowserContext();
  const lines = [];
  let tab = null;
  let checked = 0;
  let reloads = 0;
  // Even rounds: the page reloads itself right after the flush that
  // acknowledged a random number returned. Odd rounds: the test reloads
  // it a random moment after a random number was acknowledged.
  for (let round = 0; round < 12; ++round) {
    const high = Math.max(0, ...acks(lines));
    const target = high + random(2, 25);
    const before = starts(lines).length;
    if (round % 2 === 0) {
      if (tab) await tab.close();
      tab = await openTrial(context, `&option=reload-after=${target}`, lines);
      await until('the start', lines, async () => starts(lines).length > before);
      await until(`the reload after ${target}`, lines, async () => starts(lines).length > before + 1);
    } else {
      await until(`ack ${target}`, lines, async () => acks(lines).some((n) => n >= target));
      await new Promise((r) => setTimeout(r, random(0, 40)));
      await tab.reload({ waitUntil: 'domcontentloaded' });
      await until('the start after the reload', lines, async () => starts(lines).length > before);
    }
    reloads += 1;
    for (const start of starts(lines).slice(before)) {
      const acknowledged = acks(lines, start.at);
      assert.deepStrictEqual(lost(start, acknowledged), [], `round ${round}: acknowledged and lost`);
      checked = Math.max(checked, acknowledged.length);
    }
  }
  assert.ok(checked >= 12, `only ${checked} acknowledgements checked`);
  assert.ok(!lines.some((l) => /saved data:|pageerror/.test(l)), lines.filter((l) => /saved data:|pageerror/.test(l)).join('\n'));
  console.log(`# ${reloads} reloads, ${checked} acknowledged values checked`);
  await tab.close();
  await context.close();
});

// A page closed between frames: the number set in its last frame waits
// for the next frame's save, which never comes; the page saves it as it
// is closed (pagehide).
test('a page closed between frames keeps what it set and did not flush', async () => {
  const context = await pages.browser.createBrowserContext();
  for (let round = 0; round < 6; ++round) {
    const lines = [];
    const tab = await openTrial(context, '&option=no-flush', lines);
    await until('the start', lines, async () => starts(lines).length > 0);
    const sets = () => lines.map((l) => /^set (\d+)$/.exec(l)).filter(Boolean).map((m) => Number(m[1]));
    await until('a few sets', lines, async () => sets().length >= random(3, 20));
    await tab.close();
    const again = [];
    const next = await openTrial(context, '', again);
    await until('the start again', again, async () => starts(again).length > 0);
    assert.deepStrictEqual(lost(starts(again)[0], sets()), [], `round ${round}: set and lost at the close`);
    await next.close();
  }
  await context.close();
});

// A browser killed outright (SIGKILL) loses what its storage had not
// written out yet: every value IndexedDB held by then (the page's
// "wicksaved") must be there on the next start from the same profile; what
// was acknowledged later is counted (localStorage's own write to the disk
// may come after the kill).
test('a killed browser keeps every value stored by then, on the same profile', async () => {
  const profile = fs.mkdtempSync(path.join(OUT, 'kept-profile-'));
  let late = 0, lateLost = 0, stored = 0;
  let previous = null;
  for (let round = 0; round < 5; ++round) {
    const browser = await launch(profile);
    const lines = [];
    await openTrial(browser, '', lines);
    await until('the start', lines, async () => starts(lines).length > 0);
    if (previous) {
      const start = starts(lines)[0];
      assert.deepStrictEqual(lost(start, previous.stored), [], `round ${round}: stored and lost`);
      const after = previous.all.filter((n) => !previous.stored.includes(n));
      late += after.length;
      lateLost += lost(start, after).length;
      stored += previous.stored.length;
    }
    if (round === 4) {
      await browser.close();
      break;
    }
    const first = Math.max(0, ...acks(lines));
    const target = first + random(5, 40);
    await until(`ack ${target}`, lines, async () => acks(lines).some((n) => n >= target));
    await new Promise((r) => setTimeout(r, random(0, 40)));
    browser.process().kill('SIGKILL');
    await new Promise((r) => (browser.process().exitCode !== null ? r() : browser.process().once('exit', r)));
    const lastStored = lines.lastIndexOf('stored');
    previous = { all: acks(lines), stored: lastStored < 0 ? [] : acks(lines, lastStored) };
  }
  assert.ok(stored >= 10, `only ${stored} stored values checked`);
  console.log(`# ${stored} stored values kept; of ${late} acknowledged after the last store, ${lateLost} lost to the kill`);
});
