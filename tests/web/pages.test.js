// The web pages in Debian's headless chromium (SwiftShader's WebGL, no GPU):
// first-program's picture by pixel, Tumblewick's main menu against the
// desktop's headless frame, a script in the page's address playing to a
// run, taps, clicks and keys reaching it, saved progress surviving a
// reload, music and an effect playing, and the frame loop being the
// browser's. Needs build/web (bash scripts/web) and, for the menu, the desktop
// game (WICK_NATIVE_TUMBLEWICK, else build/test/app/tumblewick).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ROOT, WEB, serveAndLaunch, until, dumps, script, native: nativeIn, nativeDump, tapSound } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-web-'));

const native = (...a) => nativeIn(OUT, ...a);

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

// Opens PAGE (below build/web) at WxH; returns the page and its console lines.
async function open(page, query, width, height, context) {
  const tab = await (context || browser).newPage();
  await tab.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.goto(`${base}${page}/index.html?${query}`);
  // As a player's first click would: the game pauses a run while its page
  // has no focus.
  await tab.focus('canvas');
  return { tab, lines };
}

// The names of a wasm module's custom sections (where debug information,
// names and source maps would be).
function customSections(file) {
  const b = fs.readFileSync(file);
  assert.strictEqual(b.readUInt32LE(0), 0x6d736100, `${file} is not a wasm module`);
  let at = 8;
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = b[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (!(byte & 0x80)) return value;
    }
  };
  const names = [];
  while (at < b.length) {
    const id = b[at++];
    const end = leb() + at;
    if (id === 0) {
      const length = leb();
      names.push(b.toString('utf8', at, at + length));
    }
    at = end;
  }
  assert.strictEqual(at, b.length, `${file}: a section runs past the end`);
  return names;
}

test('the shipped pages carry no debug information', () => {
  for (const page of ['first-program', 'pixel-art', 'tumblewick']) {
    const wasm = path.join(WEB, page, `${page}.wasm`);
    assert.deepStrictEqual(customSections(wasm), [], `${wasm} has custom sections`);
    assert.ok(!fs.existsSync(`${wasm}.map`), `${wasm}.map shipped`);
  }
});

test('first-program in a page draws what its desktop check asks for', async () => {
  const { tab, lines } = await open('first-program', 'size=320x240', 320, 240);
  const shot = path.join(OUT, 'first-program.png');
  let report = '';
  await until('first-program passing its pixel check', lines, async () => {
    await tab.screenshot({ path: shot });
    try {
      execFileSync('python3', [path.join(ROOT, 'examples', 'first-program', 'check_screenshot.py'), shot], { stdio: 'pipe' });
      return true;
    } catch (e) {
      report = String(e.stderr);
      return false;
    }
  }).catch((e) => { throw new Error(`${e.message}\n${report}`); });
  assert.strictEqual(await tab.evaluate(() => self.crossOriginIsolated), true);
  await tab.close();
});

test('Tumblewick\'s main menu in a page matches the desktop\'s at 568x320', async () => {
  const menu = ['1.0 screenshot menu', '1.0 dump menu'];
  const dir = native('menu', menu);

  // The page's script goes on past the menu, so the game is still there
  // when the page's picture is taken.
  const { tab, lines } = await open('tumblewick', `size=568x320&seed=2&script=${script([...menu, '30.0 dump end'])}`, 568, 320);
  // The page's frame at the moment the engine took its own (the frame the
  // dump at the same time follows).
  await until('the menu dump', lines, async () => dumps(lines).menu);
  const shot = path.join(OUT, 'menu-page.png');
  await tab.screenshot({ path: shot });
  const [mean, colours] = execFileSync('python3', [path.join(__dirname, 'compare.py'), shot, path.join(dir, 'menu.png')])
    .toString().match(/mean (\S+) colours (\d+)/).slice(1).map(Number);
  const nativeMenu = nativeDump(dir, 'menu');
  assert.ok(nativeMenu.scene, 'the desktop\'s dump names no screen');
  assert.strictEqual(dumps(lines).menu.scene, nativeMenu.scene);
  assert.ok(mean < 10, `mean channel difference ${mean} against the desktop's menu`);
  assert.ok(colours >= 500, `${colours} colours in the page's menu`);
  await tab.close();
});

// The page's frames come at the browser's pace (far slower than real time
// under SwiftShader); the script's replay runs on the frame driver's clock
// as headless does, so the page's dumps are the desktop's, value for value.
test('a script in the page\'s address plays to a run whose distance grows, as on the desktop', async () => {
  const play = ['1.5 tap 0.422 0.609', '4.2 tap 0.78 0.79', '5.5 tap 0.5 0.5',
    '7.0 dump run1', '8.0 dump run2', '9.0 dump run3'];
  const { tab, lines } = await open('tumblewick', `size=568x320&seed=2&fps=60&script=${script(play)}`, 568, 320);
  const d = await until('three dumps of the run', lines, async () => {
    const all = dumps(lines);
    return all.run3 ? all : null;
  });
  const distances = ['run1', 'run2', 'run3'].map((n) => Number(d[n].distance));
  assert.ok(distances.every((x) => Number.isFinite(x)), `no distance in the dumps: ${JSON.stringify(d)}`);
  assert.ok(distances[0] < distances[1] && distances[1] < distances[2], `distance ${distances}`);
  const dir = native('run', play, ['--fps', '60']);
  for (const name of ['run1', 'run2', 'run3']) {
    assert.deepStrictEqual(d[name], nativeDump(dir, name), `${name}: the page's dump against the desktop's`);
  }
  await tab.close();
});

test('taps, clicks and keys in a page reach a run', async () => {
  // Dumps twice a second show where the game is; the input is the page's.
  const watch = Array.from({ length: 60 }, (_, i) => `${(0.5 + i / 2).toFixed(1)} dump w${i}`);
  const { tab, lines } = await open('tumblewick', `size=568x320&seed=2&script=${script(watch)}`, 568, 320);
  const latest = () => {
    const all = dumps(lines);
    const names = Object.keys(all).filter((n) => /^w\d+$/.test(n)).sort((a, b) => a.slice(1) - b.slice(1));
    return names.length ? all[names[names.length - 1]] : null;
  };
  const sceneChange = async (what, act) => {
    const before = (await until('a dump', lines, async () => latest())).scene;
    await act();
    return until(what, lines, async () => {
      const now = latest();
      return now && now.scene !== before ? now : null;
    });
  };
  // The play button by a mouse click, the store's go-on by a touch tap.
  await sceneChange('the store after a click', () => tab.mouse.click(240, 195));
  await sceneChange('the mode screen after a tap', () => tab.touchscreen.tap(443, 253));
  // The mode screen's first choice by the keyboard.
  const run = await sceneChange('the run after Return', async () => {
    await tab.focus('canvas');
    await tab.keyboard.press('Enter');
  });
  assert.ok(run.distance !== undefined, `not a run: ${JSON.stringify(run)}`);
  await tab.close();
});

test('saved progress survives a reload of the page', async () => {
  const context = await browser.createBrowserContext();
  const over = ['1.5 tap 0.422 0.609', '4.2 tap 0.78 0.79', '5.5 tap 0.5 0.5', '13.0 dump over'];
  const first = await open('tumblewick', `size=568x320&seed=2&script=${script(over)}`, 568, 320, context);
  const played = await until('the game-over dump', first.lines, async () => dumps(first.lines).over);
  assert.ok(Number(played.gamesPlayed) >= 1, `games played ${played.gamesPlayed}`);
  await until('the save stored', first.lines, async () => first.tab.evaluate(() => window.wickSyncs > 0));
  await first.tab.close();

  const again = await open('tumblewick', `size=568x320&seed=2&script=${script(['0.5 dump start'])}`, 568, 320, context);
  const start = await until('the dump after the reload', again.lines, async () => dumps(again.lines).start);
  assert.strictEqual(start.gamesPlayed, played.gamesPlayed);
  assert.strictEqual(start.CollectedShells, played.CollectedShells);
  await again.tab.close();
  await context.close();
});

// Without a size the canvas is the window's and follows it, at the device's
// pixels: at a device pixel ratio of 2 its backing store is twice its size
// and the frame has hard edges inside a point (a frame drawn at one pixel a
// point and scaled up has none); made smaller, the game's picture keeps its
// design's aspect (show-all) with bars above and below.
test('the canvas follows the window at a device pixel ratio of 2, sharp', async () => {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 568, height: 320, deviceScaleFactor: 2, hasTouch: true });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  await tab.goto(`${base}tumblewick/index.html?seed=2&script=${script(['1.0 dump menu', '60.0 dump end'])}`);
  await until('the menu dump', lines, async () => dumps(lines).menu);
  const canvas = () => tab.evaluate(() => {
    const c = document.querySelector('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  assert.deepStrictEqual(await canvas(), [1136, 640, 568, 320]);
  const picture = async (name) => {
    const shot = path.join(OUT, name);
    await tab.screenshot({ path: shot });
    const [inside, between, top, bottom] = execFileSync('python3', [path.join(__dirname, 'sharpness.py'), shot])
      .toString().match(/inside (\d+) between (\d+) top (\d+) bottom (\d+)/).slice(1).map(Number);
    return { inside, between, top, bottom };
  };
  const full = await picture('dpr2.png');
  assert.ok(full.inside > 1000 && full.inside > full.between / 2, `hard edges ${JSON.stringify(full)}`);
  assert.strictEqual(full.top + full.bottom, 0, `bars on a page of the design's aspect: ${JSON.stringify(full)}`);

  await tab.setViewport({ width: 400, height: 300, deviceScaleFactor: 2, hasTouch: true });
  await until('the canvas at the new size', lines, async () => (await canvas()).join() === '800,600,400,300');
  // 800 x 600 at the design's aspect (568:320) leaves 600 - 450 rows, half
  // above and half below; the frame after the resize is waited for.
  const small = await until('the letterboxed frame', lines, async () => {
    const p = await picture('dpr2-small.png');
    return Math.abs(p.top - 75) <= 2 && Math.abs(p.bottom - 75) <= 2 ? p : null;
  });
  assert.ok(small.inside > 500, `hard edges after the resize ${JSON.stringify(small)}`);
  await tab.close();
});

// The page's sounds are Ogg Vorbis files its decoder reads (it has no MP3
// codec), and no other coding of them is in the page. Read from the page's
// sound output (the engine's own mix, played through Web Audio): the menu's
// music in what reaches the output (an analyser on the output's node) and
// in the mix handed over; then, the music's volume set to 0 in the
// settings, the play button's click effect alone in the mix. A silent page
// fails all three.
test('music and an effect play in the page', async () => {
  const watch = Array.from({ length: 40 }, (_, i) => `${(0.5 + i / 2).toFixed(1)} dump w${i}`);
  const quiet = ['3.0 tap 0.885 0.734', ...Array.from({ length: 10 }, (_, i) => `${(3.5 + 0.1 * i).toFixed(1)} key minus`),
    '4.8 tap 0.885 0.734', '5.0 dump quiet'];
  // At the settings' own test size (its button's place is the desktop's
  // there).
  const played = script([...watch.slice(0, 5), ...quiet]);
  const { tab, lines } = await open('tumblewick', `size=1136x640&seed=2&frames=900&script=${played}`, 1136, 640);
  await until('the menu', lines, async () => dumps(lines).w1);
  await until('the page\'s sound output', lines, () => tab.evaluate(() => !!Module.wickSoundOutput));
  const sounds = await tab.evaluate(() => Module.FS.readdir('/Resources').filter((f) => /\.(ogg|wav|mp3)$/.test(f)));
  assert.ok(sounds.includes('Main Menu Theme.ogg') && sounds.includes('MainMenuselect.ogg'), sounds.join(', '));
  assert.deepStrictEqual(sounds.filter((f) => !f.endsWith('.ogg')), []);
  await tab.evaluate(tapSound);
  // The loudest sample that reached the output over about two seconds, and
  // the loudest of the mix handed over meanwhile.
  const output = await tab.evaluate(async () => {
    const out = Module.wickSoundOutput;
    const analyser = out.context.createAnalyser();
    analyser.fftSize = 2048;
    out.node.connect(analyser);
    let loudest = 0;
    const samples = new Float32Array(2048);
    for (let i = 0; i < 40; ++i) {
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) loudest = Math.max(loudest, Math.abs(v));
      await new Promise((r) => setTimeout(r, 50));
    }
    const mixed = [...window.wickTap.left, ...window.wickTap.right].reduce((p, v) => Math.max(p, Math.abs(v)), 0);
    return { loudest, mixed, state: out.context.state };
  });
  assert.strictEqual(output.state, 'running');
  assert.ok(output.mixed > 0.01, `the loudest sample of the menu's mix: ${output.mixed}`);
  assert.ok(output.loudest > 0.005, `the loudest sample the page put out: ${output.loudest}`);

  // The music at 0, the play button's click effect ("MainMenuselect",
  // 0.1 s) is the mix's only sound: silence before the click, the effect
  // within half a second after it.
  const settled = await until('the music set to 0', lines, async () => dumps(lines).quiet);
  assert.strictEqual(settled.musicVolume, '0');
  await new Promise((r) => setTimeout(r, 1000));
  const at = await tab.evaluate(() => Module.wickSoundOutput.written);
  await tab.mouse.click(480, 390);
  const peaks = await until('half a second mixed after the click', lines, () => tab.evaluate((from) => {
    const t = window.wickTap;
    if (t.upto < from + 24000) return null;
    const peak = (a, b) => [...t.left.slice(a - t.from, b - t.from), ...t.right.slice(a - t.from, b - t.from)]
      .reduce((p, v) => Math.max(p, Math.abs(v)), 0);
    return { before: peak(from - 12000, from), after: peak(from, from + 24000), lost: t.lost };
  }, at));
  assert.strictEqual(peaks.lost, 0);
  assert.ok(peaks.before < 0.002, `the mix before the click, the music at 0: ${JSON.stringify(peaks)}`);
  assert.ok(peaks.after > 0.05, `the click's effect in the mix: ${JSON.stringify(peaks)}`);
  await tab.close();
});

// The page's frame loop is the browser's: emscripten's main loop calls one
// frame at each animation frame and the thread goes back to the browser in
// between, with no Asyncify (a blocking loop that awaits the animation
// frames needs it, and its instrumentation of the whole module). Counted in
// the page: the animation-frame callbacks between two dumps 2 s apart on the
// script's frame clock at 60 frames a second, one frame each; and a timer
// set in each callback has run before the next.
test('the page\'s frames are the browser\'s animation frames, the thread free between them', async () => {
  const js = fs.readFileSync(path.join(WEB, 'tumblewick', 'tumblewick.js'), 'utf8');
  assert.ok(!/Asyncify/.test(js), 'the page\'s JS carries Asyncify');
  const exports = WebAssembly.Module.exports(
    new WebAssembly.Module(fs.readFileSync(path.join(WEB, 'tumblewick', 'tumblewick.wasm'))));
  const asyncify = exports.map((e) => e.name).filter((n) => /asyncify/i.test(n));
  assert.deepStrictEqual(asyncify, [], 'the wasm module is instrumented for Asyncify');

  const tab = await browser.newPage();
  await tab.setViewport({ width: 568, height: 320, deviceScaleFactor: 1 });
  await tab.evaluateOnNewDocument(() => {
    const loop = { callbacks: 0, timersLate: 0, timerDue: false, atDump: {} };
    window.wickLoop = loop;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      ++loop.callbacks;
      if (loop.timerDue) ++loop.timersLate;
      loop.timerDue = true;
      setTimeout(() => { loop.timerDue = false; }, 0);
      return callback(time);
    });
    // A dump is printed from inside the frame that takes it.
    const log = console.log.bind(console);
    console.log = (text, ...rest) => {
      const m = /^dump \/dumps\/(\w+)\.plist/.exec(String(text));
      if (m) loop.atDump[m[1]] = { callbacks: loop.callbacks, timersLate: loop.timersLate };
      return log(text, ...rest);
    };
  });
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await tab.goto(`${base}tumblewick/index.html?size=568x320&seed=2&fps=60&script=${script(['2.0 dump a', '4.0 dump b'])}`);
  // The script played out: what follows its last frame ran, from the last
  // callback.
  const status = await until('the end of the script', lines,
    () => tab.evaluate(() => (window.Module && Module.wickExitStatus !== undefined ? { s: Module.wickExitStatus } : null)));
  assert.strictEqual(status.s, 0);
  assert.ok(dumps(lines).final, 'no final dump after the last frame');
  const { a, b } = await tab.evaluate(() => window.wickLoop.atDump);
  assert.strictEqual(b.callbacks - a.callbacks, 120, `animation frames from 2 s to 4 s: ${JSON.stringify({ a, b })}`);
  assert.strictEqual(b.timersLate - a.timersLate, 0, `frames that came before the timer set in the one before: ${JSON.stringify({ a, b })}`);
  assert.strictEqual(await tab.evaluate(() => typeof Asyncify), 'undefined');
  await tab.close();
});

// The browser takes the page's WebGL context away (as a phone does with a
// tab put aside, or a GPU reset) and gives it back empty: the page asks for
// it back, draws nothing and runs no game time meanwhile, then makes its
// shaders, textures, atlas pages and buffers again and shows the menu as it
// was, and goes on: a click still reaches it and the next screen is drawn.
// No error in the console, no GL call with an object of the lost context.
test('a WebGL context lost and given back shows the same picture, and the page goes on', async () => {
  const watch = Array.from({ length: 400 }, (_, i) => `${(0.5 + i / 2).toFixed(1)} dump w${i}`);
  const { tab, lines } = await open('tumblewick', `size=568x320&seed=2&script=${script(watch)}`, 568, 320);
  const kinds = [];
  tab.on('console', (m) => kinds.push([m.type(), m.text()]));
  await until('the menu', lines, async () => dumps(lines).w3);
  const shot = async (name) => {
    const file = path.join(OUT, name);
    await tab.screenshot({ path: file });
    return file;
  };
  const compare = (a, b) => execFileSync('python3', [path.join(__dirname, 'compare.py'), a, b]).toString()
    .match(/mean (\S+) colours (\d+)/).slice(1).map(Number);

  const latest = () => {
    const all = dumps(lines);
    const names = Object.keys(all).filter((n) => /^w\d+$/.test(n)).sort((a, b) => a.slice(1) - b.slice(1));
    return names.length ? all[names[names.length - 1]] : null;
  };

  const before = await shot('context-before.png');
  // What the console says from the loss on.
  const from = kinds.length;
  await tab.evaluate(() => {
    const gl = Module.ctx;
    window.wickLoseContext = gl.getExtension('WEBGL_lose_context');
    window.wickLoseContext.loseContext();
  });
  await until('the engine hearing of the loss', lines, async () => lines.some((l) => /Wick: GL context lost/.test(l)));
  assert.strictEqual(await tab.evaluate(() => Module.ctx.isContextLost()), true);
  // Lost for a while: the menu's clock stands still meanwhile.
  await new Promise((r) => setTimeout(r, 1000));
  await tab.evaluate(() => window.wickLoseContext.restoreContext());
  const back = await until('the objects made again', lines, async () => lines.find((l) => /Wick: GL context back:/.test(l)));
  assert.ok(!/empty/.test(back), back);
  assert.strictEqual(await tab.evaluate(() => Module.ctx.isContextLost()), false);
  // The first frames after it, against the last before the loss.
  const after = await shot('context-after.png');
  const [mean, colours] = compare(after, before);
  assert.ok(colours >= 500, `${colours} colours in the menu after the context came back`);
  assert.ok(mean < 3, `mean channel difference ${mean} from the menu before the context was lost`);
  // Frames go on: dumps go on being taken.
  const seen = Object.keys(dumps(lines)).length;
  await until('frames after the context came back', lines, async () => Object.keys(dumps(lines)).length >= seen + 2);

  // The page goes on: the play button's click takes it to the store.
  const menu = latest().scene;
  await tab.mouse.click(240, 195);
  await until('the next screen after a click', lines, async () => latest().scene !== menu);
  const [, storeColours] = compare(await shot('context-store.png'), before);
  assert.ok(storeColours >= 500, `${storeColours} colours on the screen after the click`);

  const bad = kinds.slice(from).filter(([type, text]) => type === 'error' || /INVALID_|pageerror|GL_INVALID/.test(text));
  assert.deepStrictEqual(bad, [], 'errors in the console');
  assert.ok(!lines.some((l) => /^pageerror/.test(l)), lines.filter((l) => /^pageerror/.test(l)).join('\n'));
  await tab.close();
});
