// The frame trace of a page: the address's trace records every frame from
// the first, and the browser is handed the trace as a download (a file the
// browser saves, as the user would keep it), when the run ends
// (?frames=N) and at each wickSaveTrace() of the page, as Chrome's trace
// event format: one complete "frame" event for each frame drawn, its seven
// phases inside it one after another. The downloads are caught in a folder
// below build/ (Chrome's own download handling, told where by CDP). Needs
// build/web (bash scripts/web).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { ROOT, serveAndLaunch, until } = require('./serving');

const OUT = fs.mkdtempSync(path.join(ROOT, 'build', 'web-trace-'));
// A download the page was handed arrives in a few seconds; past this it
// never will. A page's start and run come first in the first (a hang guard
// as the other page tests have).
const DOWNLOAD_MS = 60000;
const RUN_MS = Number(process.env.WICK_WEB_GUARD_MS) || 180000;
const PHASES = ['input', 'watch', 'fixed steps', 'update', 'draw', 'present', 'end'];

let pages;

test.before(async () => {
  pages = await serveAndLaunch(OUT);
});

test.after(async () => {
  if (pages) await pages.stop();
  fs.rmSync(OUT, { recursive: true, force: true });
});

// Opens first-program's page at ADDRESS with its downloads going to a
// folder of its own: { tab, lines, next, session }, where next(ms) answers
// the next download finished within MS, { name, json } (the name the page
// suggested).
async function open(address, folder) {
  const dir = path.join(OUT, folder);
  fs.mkdirSync(dir);
  const session = await pages.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
  const names = new Map();
  const finished = [];
  const waiting = [];
  session.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  session.on('Browser.downloadProgress', (e) => {
    if (e.state !== 'completed' && e.state !== 'canceled') return;
    const name = names.get(e.guid);
    const got = e.state === 'completed' ? { name, json: fs.readFileSync(path.join(dir, name), 'utf8') }
      : { name, canceled: true };
    if (waiting.length) waiting.shift()(got);
    else finished.push(got);
  });
  const next = (ms = DOWNLOAD_MS) => {
    if (finished.length) return Promise.resolve(finished.shift());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no download within ${ms} ms; the page said:\n` +
        lines.slice(-20).join('\n'))), ms);
      waiting.push((got) => { clearTimeout(timer); resolve(got); });
    });
  };
  const tab = await pages.browser.newPage();
  await tab.setViewport({ width: 320, height: 240, deviceScaleFactor: 1 });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.goto(`${pages.base}first-program/index.html?size=320x240&${address}`);
  return { tab, lines, next, session };
}

// The frames a "handed to the browser" line of the page's log says went
// into the download NAME.
function handed(lines, name) {
  const pattern = new RegExp(`WKFrameTrace: (\\d+) frames handed to the browser as the download "${name}" \\(\\d+ bytes\\)`);
  for (const line of lines) {
    const m = pattern.exec(line);
    if (m) return Number(m[1]);
  }
  return 0;
}

// Checks a trace document; answers its frame events' count. Each frame
// event is numbered one past the one before and is followed by its seven
// phases, in order, each starting where the one before ended and all
// inside the frame (times are printed to a nanosecond: a little slack).
function frames(json) {
  let doc;
  assert.doesNotThrow(() => { doc = JSON.parse(json); }, `the download is not JSON: ${json.slice(0, 200)}`);
  assert.ok(Array.isArray(doc.traceEvents), 'no traceEvents array');
  const slack = 0.01;
  const ours = doc.traceEvents.filter((e) => e.ph === 'X' && e.tid === 0 && (e.cat === 'frame' || e.cat === 'phase'));
  let count = 0;
  for (let i = 0; i < ours.length; i += 1 + PHASES.length) {
    const frame = ours[i];
    assert.strictEqual(frame.name, 'frame', `event ${i} is not a frame: ${JSON.stringify(frame)}`);
    assert.strictEqual(frame.args.frame, ours[0].args.frame + count, 'frames numbered one after another');
    for (const key of ['ts', 'dur']) assert.strictEqual(typeof frame[key], 'number', `frame ${key}`);
    let at = frame.ts;
    PHASES.forEach((name, p) => {
      const phase = ours[i + 1 + p];
      assert.ok(phase, `frame ${frame.args.frame} lacks its ${name} phase`);
      assert.strictEqual(phase.name, name, `frame ${frame.args.frame}: phase ${p}`);
      assert.ok(Math.abs(phase.ts - at) <= slack, `${name} starts at ${phase.ts}, the phase before ended at ${at}`);
      assert.ok(phase.ts >= frame.ts - slack && phase.ts + phase.dur <= frame.ts + frame.dur + slack,
        `frame ${frame.args.frame}: ${name} [${phase.ts}, ${phase.ts + phase.dur}] outside [${frame.ts}, ${frame.ts + frame.dur}]`);
      at = phase.ts + phase.dur;
    });
    ++count;
  }
  return count;
}

test('a page run of N frames hands its trace, a frame event for each, to the browser as trace.json', async () => {
  const { tab, lines, next, session } = await open('frames=40&trace', 'run');
  const got = await next(RUN_MS);
  assert.strictEqual(got.name, 'trace.json');
  assert.strictEqual(frames(got.json), 40);
  assert.strictEqual(await until('the page\'s line', lines, () => handed(lines, 'trace.json')), 40);
  await until('the run\'s end', lines, () => tab.evaluate(() => Module.wickExitStatus !== undefined));
  assert.strictEqual(await tab.evaluate(() => Module.wickExitStatus), 0);
  // The run is over: nothing records, which the page says.
  assert.strictEqual(await tab.evaluate(() => wickSaveTrace()), false);
  await until('the refusal\'s line', lines, () => lines.some((l) => l.includes('no trace is recording to save')));
  await tab.close();
  await session.detach();
});

test('wickSaveTrace() hands over the frames so far, by the address\'s name or its own, and recording goes on', async () => {
  const { tab, lines, next, session } = await open('trace=run.json', 'calls');
  await until('the first frames', lines, () => tab.evaluate(() => Module.wickFirstFrameMs !== undefined));
  await new Promise((r) => setTimeout(r, 1000));
  assert.strictEqual(await tab.evaluate(() => wickSaveTrace()), true);
  const first = await next();
  assert.strictEqual(first.name, 'run.json');
  const count = frames(first.json);
  assert.ok(count >= 2, `${count} frames in the first save`);
  assert.strictEqual(await until('the page\'s line', lines, () => handed(lines, 'run.json')), count);

  // A name with folders gives only its last part: no path is written to.
  await new Promise((r) => setTimeout(r, 500));
  assert.strictEqual(await tab.evaluate(() => wickSaveTrace('../../later.json')), true);
  const later = await next();
  assert.strictEqual(later.name, 'later.json');
  const more = frames(later.json);
  assert.ok(more > count, `${more} frames in the later save, ${count} in the first`);
  assert.strictEqual(await until('the page\'s line', lines, () => handed(lines, 'later.json')), more);
  await tab.close();
  await session.detach();
});
