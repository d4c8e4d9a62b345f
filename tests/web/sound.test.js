// The page's sound is the engine's own mix, as on the desktop: OpenAL Soft's
// loopback device rendered between frames and played through Web Audio, so
// its filters, reverb and echo are heard in the page too. The paused game's
// music is low-passed as the desktop's --audio-out of the same script is.
// Needs build/web (bash scripts/web) and the desktop game
// (WICK_NATIVE_TUMBLEWICK, else build/test/app/tumblewick).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serveAndLaunch, until, dumps, script, native, nativeDump, tapSound } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-sound-'));
const RATE = 48000;

let pages;

test.before(async () => {
  // No player here to touch the page: its audio may start on its own.
  pages = await serveAndLaunch(OUT, ['--autoplay-policy=no-user-gesture-required'], false);
});

test.after(async () => {
  if (pages) await pages.stop();
});

// The RMS of mono samples X above CUTOFF Hz (two second-order high-pass
// sections), the filter's first 2000 samples left out: as the desktop's own
// test of the pause measures its mix.
function energyAbove(x, cutoff) {
  const w = 2 * Math.PI * cutoff / RATE;
  const alpha = Math.sin(w) / (2 * 0.7071);
  const c = Math.cos(w);
  const [b0, b1, b2, a0, a1, a2] = [(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha];
  const y = Float64Array.from(x);
  for (let pass = 0; pass < 2; ++pass) {
    let [x1, x2, y1, y2] = [0, 0, 0, 0];
    for (let i = 0; i < y.length; ++i) {
      const v = y[i];
      const out = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
      [x2, x1, y2, y1] = [x1, v, y1, out];
      y[i] = out;
    }
  }
  let sum = 0;
  for (let i = 2000; i < y.length; ++i) sum += y[i] * y[i];
  return Math.sqrt(sum / (y.length - 2000)) + 1e-12;
}

// The desktop's --audio-out file as mono samples (left plus right, at full
// scale 2).
function wavMono(file) {
  const bytes = fs.readFileSync(file);
  assert.strictEqual(bytes.toString('latin1', 0, 4), 'RIFF');
  assert.strictEqual(bytes.toString('latin1', 36, 40), 'data');
  const mono = new Float64Array((bytes.length - 44) >> 2);
  for (let i = 0; i < mono.length; ++i) mono[i] = (bytes.readInt16LE(44 + 4 * i) + bytes.readInt16LE(46 + 4 * i)) / 32768;
  return mono;
}

const dB = (a, b) => 20 * Math.log10(a / b);

// The settings' effects volume to 0 (so only the music is heard), a run,
// then the pause button: the desktop's own test of the pause (at its size,
// 1136 x 640), with a dump where each measured stretch ends or starts.
const PAUSE = ['1.0 tap 0.885 0.734', '1.5 key tab',
  ...Array.from({ length: 10 }, (_, i) => `${(1.6 + 0.1 * i).toFixed(1)} key minus`),
  '2.8 tap 0.885 0.734', '3.5 tap 0.422 0.609', '6.2 tap 0.78 0.79', '7.5 tap 0.5 0.5',
  '10.7 dump running', '10.8 tap 0.909 0.2', '11.0 dump paused'];

test('the paused game\'s music is low-passed in the page as on the desktop', async () => {
  const tab = await pages.browser.newPage();
  await tab.setViewport({ width: 1136, height: 640, deviceScaleFactor: 1 });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.evaluateOnNewDocument(tapSound);
  await tab.goto(`${pages.base}tumblewick/index.html?size=1136x640&seed=2&frames=1200&script=${script(PAUSE)}`);
  // The running stretch is the 2.7 s before the first mark, the paused one
  // the 2.9 s after the second: the desktop's 8.0 to 10.7 s and 11.0 to 13.9 s.
  const tap = await until('the paused stretch handed over', lines, () => tab.evaluate(() => {
    const t = window.wickTap;
    return t.marks.paused !== undefined && t.upto >= t.marks.paused + 2.9 * 48000
      ? { marks: t.marks, upto: t.upto, lost: t.lost } : null;
  }));
  assert.strictEqual(tap.lost, 0, 'the ring was overwritten before it was read');
  const d = dumps(lines);
  assert.strictEqual(d.paused.isPaused, 'true');
  assert.strictEqual(d.paused.effectsVolume, '0');
  const page = await tab.evaluate((marks) => {
    const t = window.wickTap;
    const mono = (from, to) => t.left.slice(from, to).map((v, i) => v + t.right[from + i]);
    return { running: mono(marks.running - 2.7 * 48000, marks.running), paused: mono(marks.paused, marks.paused + 2.9 * 48000),
      short: Module.wickSoundOutput.short };
  }, tap.marks);
  await tab.close();

  const file = path.join(OUT, 'pause.wav');
  const dir = native(OUT, 'pause', PAUSE, ['--size', '1136x640', '--fps', '60', '--frames', '840', '--audio-out', file]);
  assert.strictEqual(nativeDump(dir, 'paused').isPaused, 'true');
  const mix = wavMono(file);
  const desktop = dB(energyAbove(mix.subarray(8.0 * RATE, 10.7 * RATE), 2000),
    energyAbove(mix.subarray(11.0 * RATE, 13.9 * RATE), 2000));
  const drop = dB(energyAbove(page.running, 2000), energyAbove(page.paused, 2000));
  const tune = energyAbove(page.paused, 20);
  console.log(`highs above 2 kHz: the page's fall by ${drop.toFixed(1)} dB, the desktop's by ${desktop.toFixed(1)} dB;` +
    ` the paused tune at ${tune.toFixed(4)} RMS; ${page.short} short blocks`);
  assert.ok(desktop >= 12, `the desktop's highs fall by ${desktop} dB`);
  assert.ok(Math.abs(drop - desktop) <= 3, `the page's highs fall by ${drop} dB, the desktop's by ${desktop} dB`);
  assert.ok(tune > 0.01, `the paused tune is still heard: ${tune}`);
});

// The RMS of samples X.
const rms = (x) => Math.sqrt(x.reduce((a, v) => a + v * v, 0) / x.length) + 1e-12;

// A burst of noise a tenth of a second long through the effects bus (the
// trial page): with a reverb or an echo on the bus the page's output goes
// on after the burst has ended; dry it falls silent.
test('a reverb or an echo send leaves a tail after the sound in the page; a dry sound leaves none', async () => {
  for (const send of ['none', 'reverb', 'echo']) {
    const tab = await pages.browser.newPage();
    const lines = [];
    tab.on('console', (m) => lines.push(m.text()));
    tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
    await tab.evaluateOnNewDocument(tapSound);
    await tab.goto(`${pages.base}sound-trial/index.html?option=send=${send}`);
    const mark = await until(`the burst (${send})`, lines, () => tab.evaluate(() => {
      const t = window.wickTap;
      return t.marks.burst !== undefined && t.upto >= t.marks.burst + 48000 ? t.marks.burst : null;
    }));
    // The burst itself in its first 0.3 s, the tail from 0.35 s to 0.85 s.
    const [burst, tail] = await tab.evaluate((at) => {
      const t = window.wickTap;
      const mono = (from, to) => t.left.slice(from, to).map((v, i) => v + t.right[from + i]);
      return [mono(at, at + 0.3 * 48000), mono(at + 0.35 * 48000, at + 0.85 * 48000)];
    }, mark);
    await tab.close();
    const level = dB(rms(tail), rms(burst));
    console.log(`${send}: the burst at ${rms(burst).toFixed(4)} RMS, its tail ${level.toFixed(1)} dB below it`);
    assert.ok(rms(burst) > 0.02, `${send}: the burst is heard (${rms(burst)})`);
    // Dry, only the 16-bit output's dither is left (about -80 dB).
    if (send === 'none') assert.ok(level < -60, `dry, the burst leaves a tail ${level} dB below it`);
    else assert.ok(level > -40, `${send}: the tail is ${level} dB below the burst`);
  }
});
