// The game's page as a player's phone opens it: served by a plain static
// server (no cross-origin isolation headers), in headless Chromium emulating
// a phone (390 x 844 points at a device pixel ratio of 3, touch only), its
// audio contexts starting suspended as a phone's do. Needs build/web (bash
// scripts/web) and the desktop game (WICK_NATIVE_TUMBLEWICK, else
// build/test/app/tumblewick).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serveAndLaunch, until, dumps, script, native, nativeDump } = require('./serving');

const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'wick-phone-'));
const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const LANDSCAPE = { ...PORTRAIT, width: 844, height: 390, isLandscape: true };

let pages;

test.before(async () => {
  pages = await serveAndLaunch(OUT, [], false);
});

test.after(async () => {
  if (pages) await pages.stop();
});

// Opens the game's page with QUERY in a new tab at VIEWPORT. Its state is
// read through ask(), which, unlike puppeteer's evaluate, is not counted as
// the player's gesture (a gesture would let the page's sound start).
async function open(query, viewport, beforeLoad) {
  const tab = await pages.browser.newPage();
  await tab.setViewport(viewport);
  const lines = [];
  tab.on('console', (m) => lines.push(m.text()));
  tab.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  if (beforeLoad) await tab.evaluateOnNewDocument(beforeLoad);
  const cdp = await tab.createCDPSession();
  const ask = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  };
  await tab.goto(`${pages.base}tumblewick/index.html?${query}`);
  return { tab, lines, ask };
}

// A dump every half second of the script's clock, w0 at 0.5 s.
const watch = (n) => Array.from({ length: n }, (_, i) => `${(0.5 + i / 2).toFixed(1)} dump w${i}`);
function latest(lines) {
  const all = dumps(lines);
  const names = Object.keys(all).filter((n) => /^w\d+$/.test(n)).sort((a, b) => a.slice(1) - b.slice(1));
  return names.length ? { name: names[names.length - 1], ...all[names[names.length - 1]] } : null;
}

test('served without the isolation headers, the page plays a script to the desktop\'s dumps', async () => {
  const play = ['1.5 tap 0.422 0.609', '4.2 tap 0.78 0.79', '5.5 tap 0.5 0.5', '7.0 dump run1', '9.0 dump run3'];
  const { tab, lines, ask } = await open(`size=568x320&seed=2&fps=60&script=${script(play)}`,
    { width: 568, height: 320, deviceScaleFactor: 1 });
  const d = await until('the run\'s dumps', lines, async () => (dumps(lines).run3 ? dumps(lines) : null));
  assert.strictEqual(await ask('self.crossOriginIsolated'), false);
  assert.strictEqual(await ask('typeof SharedArrayBuffer'), 'undefined');
  const dir = native(OUT, 'plain-run', play, ['--fps', '60']);
  for (const name of ['run1', 'run3']) {
    assert.deepStrictEqual(d[name], nativeDump(dir, name), `${name}: the page's dump against the desktop's`);
  }
  assert.ok(Number(d.run1.distance) < Number(d.run3.distance), `distance ${d.run1.distance}, ${d.run3.distance}`);
  await tab.close();
});

// As a phone's browser does: every audio context starts suspended and may
// resume only once the player has activated the page (a touch ending, a
// click, a key; a touch's start does not count).
function suspendedAudio() {
  const Made = window.AudioContext;
  window.AudioContext = class extends Made {
    constructor(options) {
      super(options);
      super.suspend();
    }

    resume() {
      if (!navigator.userActivation.hasBeenActive) return Promise.reject(new DOMException('no gesture', 'NotAllowedError'));
      return super.resume();
    }
  };
}

test('as a phone: silent until the first touch, the music heard after it, and the game running meanwhile', async () => {
  const { tab, lines, ask } = await open(`seed=2&script=${script(watch(60))}`, PORTRAIT, suspendedAudio);
  await until('the page\'s sound output', lines, () => ask('!!(self.Module && Module.wickSoundOutput)'));
  // Every audio context of the page, and the engine's output: what its mix
  // handed over and what was played of it.
  const audio = () => ask(`(() => {
    const contexts = window.wickAudioContexts;
    const out = Module.wickSoundOutput;
    return { states: contexts.map((c) => c.state).join(), time: Math.max(...contexts.map((c) => c.currentTime)),
      pushed: out.pushed, played: out.played };
  })()`);
  // The frames go on while the sound waits: two dumps a second apart.
  const first = await until('a dump', lines, async () => latest(lines));
  await until('a dump a second later', lines, async () => {
    const now = latest(lines);
    return now && Number(now.name.slice(1)) >= Number(first.name.slice(1)) + 2;
  });
  const before = await audio();
  assert.match(before.states, /^suspended(,suspended)*$/, `before a touch: ${JSON.stringify(before)}`);
  assert.strictEqual(before.time, 0, `the audio clock ran before a touch: ${JSON.stringify(before)}`);
  // The mix waits with the context: a lead rendered, nothing played, and
  // no more rendered while nothing plays.
  assert.ok(before.pushed > 0 && before.pushed <= 16384 && before.played === 0, `before a touch: ${JSON.stringify(before)}`);

  // A touch on the bar below the game's picture, where nothing is.
  await tab.touchscreen.tap(195, 820);
  // The music's stream refills once a frame: it is seen playing within a
  // few.
  await until('the sound running after the touch, with the music', lines, async () => {
    const now = await audio();
    return /^running(,running)*$/.test(now.states) && now.time > 0.2 && now.played > 0 ? now : null;
  });
  const loudest = await ask(`(async () => {
    const out = Module.wickSoundOutput;
    const analysers = [out.context.createAnalyser()];
    analysers[0].fftSize = 2048;
    out.node.connect(analysers[0]);
    let loudest = 0;
    const samples = new Float32Array(2048);
    for (let i = 0; i < 40; ++i) {
      for (const a of analysers) {
        a.getFloatTimeDomainData(samples);
        for (const v of samples) loudest = Math.max(loudest, Math.abs(v));
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    return loudest;
  })()`);
  assert.ok(loudest > 0.005, `the loudest sample after the touch: ${loudest}`);

  // A hidden tab stops its sound, and the sound comes back with the tab.
  const hide = (hidden) => ask(`(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
  await hide(true);
  await until('the sound stopped while hidden', lines, async () => /^suspended(,suspended)*$/.test((await audio()).states));
  await hide(false);
  await until('the sound back with the tab', lines, async () => /^running(,running)*$/.test((await audio()).states));
  await tab.close();
});

// Where a point of the game's 568 x 320 design lies on a page of W x H
// points showing it whole (show-all), at fractions FX, FY from its top left.
function designPoint(fx, fy, w, h) {
  const scale = Math.min(w / 568, h / 320);
  return [(w - 568 * scale) / 2 + fx * 568 * scale, (h - 320 * scale) / 2 + fy * 320 * scale];
}

test('as a phone: turned to landscape the menu is the desktop\'s, touches reach a run, and turned back it plays on', async () => {
  const { tab, lines, ask } = await open(`seed=2&script=${script(watch(120))}`, PORTRAIT);
  const canvas = () => ask('[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight].join()');
  await until('the menu', lines, async () => latest(lines) && latest(lines).scene === 'GameMenu');
  assert.strictEqual(await canvas(), '1170,2532,390,844');
  // The page under a finger: no selection, no context menu, no scrolling.
  assert.deepStrictEqual(await ask(`(() => {
    const e = new Event('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    const style = getComputedStyle(document.body);
    return [e.defaultPrevented, style.userSelect, style.touchAction, style.overflow];
  })()`), [true, 'none', 'none', 'hidden']);

  await tab.setViewport(LANDSCAPE);
  await until('the canvas turned', lines, async () => (await canvas()) === '2532,1170,844,390');
  // The desktop's frame of the same pixels (the game picks its design by
  // the frame's pixels).
  const dir = native(OUT, 'landscape', ['1.0 screenshot menu', '1.0 dump menu'], ['--size', '2532x1170']);
  const shot = path.join(OUT, 'landscape-page.png');
  const result = await until('the menu re-fitted to landscape', lines, async () => {
    await new Promise((r) => setTimeout(r, 500));
    await tab.screenshot({ path: shot });
    const [mean, colours] = execFileSync('python3', [path.join(__dirname, 'compare.py'), shot, path.join(dir, 'menu.png')])
      .toString().match(/mean (\S+) colours (\d+)/).slice(1).map(Number);
    return mean < 10 ? { mean, colours } : null;
  });
  assert.ok(result.colours >= 500, `${result.colours} colours in the page's menu`);
  assert.strictEqual(latest(lines).scene, nativeDump(dir, 'menu').scene);

  // The menu's play button, the store's go-on and the mode's first choice,
  // by touches.
  const touch = async (what, fx, fy) => {
    const from = latest(lines).scene;
    await tab.touchscreen.tap(...designPoint(fx, fy, 844, 390));
    return until(what, lines, async () => (latest(lines).scene !== from ? latest(lines) : null));
  };
  await touch('the store after a touch', 0.422, 0.609);
  await touch('the mode screen after a touch', 0.78, 0.79);
  const run = await touch('the run after a touch', 0.5, 0.5);
  assert.ok(run.distance !== undefined, `not a run: ${JSON.stringify(run)}`);

  // Full screen asked from a touch (as the program's call does) locks the
  // screen to the manifest's landscape; headless Chromium refuses the lock,
  // which the page names and survives.
  await ask(`document.addEventListener('touchend', () => {
    window.wickLocks = [];
    const lock = screen.orientation.lock.bind(screen.orientation);
    screen.orientation.lock = (o) => { window.wickLocks.push(o); return lock(o); };
    document.documentElement.requestFullscreen();
  }, { once: true })`);
  await tab.touchscreen.tap(10, 10);
  await until('the lock asked in full screen', lines, async () => (await ask('String(window.wickLocks)')) === 'landscape');
  assert.ok(await ask('document.fullscreenElement !== null'), 'not in full screen');
  await until('the refusal named', lines, async () => lines.some((l) => /^the screen turns as the player holds it/.test(l)));
  await ask('document.exitFullscreen()');

  await tab.setViewport(PORTRAIT);
  await until('the canvas turned back', lines, async () => (await canvas()) === '1170,2532,390,844');
  // A phone with a notch above and a home bar below: the canvas keeps out
  // of them.
  const cdp = await tab.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await ask('window.dispatchEvent(new Event("resize"))');
  await until('the canvas inside the safe area', lines, async () => (await canvas()) === '1170,2289,390,763');
  assert.strictEqual(await ask('canvas.getBoundingClientRect().top'), 47);
  const at = Number(latest(lines).distance);
  const later = await until('the run going on', lines, async () => {
    const now = latest(lines);
    return now.distance !== undefined && Number(now.distance) > at ? now : null;
  }).catch((e) => { throw new Error(`${e.message}\nlatest: ${JSON.stringify(latest(lines))}`); });
  assert.strictEqual(later.scene, run.scene);
  await tab.close();
});

// A page whose files do not arrive whole says why in the page, in one
// sentence, rather than showing a black canvas.
// The settings screen's full-screen button, tapped: the game asks the
// engine (requestFullscreenFromInput) from the tap's handler, and the page
// asks the browser for full screen and, once in it, the landscape lock.
// A stand-in wrapped around the browser's two calls records them and
// passes them on: headless Chromium grants full screen and refuses the lock
// (NotSupportedError), which the page names once while the game goes on.
function recordFullscreen() {
  window.wickAsked = [];
  const enter = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (options) {
    window.wickAsked.push(`fullscreen ${navigator.userActivation.isActive ? 'in' : 'outside'} a gesture`);
    return enter.call(this, options);
  };
  const lock = ScreenOrientation.prototype.lock;
  ScreenOrientation.prototype.lock = function (orientation) {
    window.wickAsked.push(`lock ${orientation}${document.fullscreenElement ? ' in full screen' : ''}`);
    return lock.call(this, orientation);
  };
}

test('the settings screen\'s full-screen button asks full screen and a landscape lock from a tap', async () => {
  const { tab, lines, ask } = await open(`size=568x320&seed=2&script=${script(watch(60))}`,
    { width: 568, height: 320, deviceScaleFactor: 1, hasTouch: true }, recordFullscreen);
  // The menu's layout: 960 x 640 reference points, y up, on the game's
  // 480 x 320 design, shown whole in the 568 x 320 page (bars of 44).
  const at = (x, y) => [44 + 480 * x / 960, 320 * (1 - y / 640)];
  const afterDumps = async (what, n) => {
    const from = Number((await until('a dump', lines, async () => latest(lines))).name.slice(1));
    return until(what, lines, async () => (Number(latest(lines).name.slice(1)) >= from + n ? latest(lines) : null));
  };
  await afterDumps('the menu', 1);
  // The settings button opens the panel (half a second).
  await tab.touchscreen.tap(...at(850, 170));
  await afterDumps('the panel open', 2);
  assert.strictEqual(await ask('String(window.wickAsked)'), '', 'asked before the button');
  await tab.touchscreen.tap(...at(690, 450));
  await until('full screen and the lock asked', lines,
    async () => (await ask('window.wickAsked.length')) >= 2);
  assert.strictEqual(await ask('String(window.wickAsked)'), 'fullscreen in a gesture,lock landscape in full screen');
  assert.ok(await ask('document.fullscreenElement !== null'), 'not in full screen');
  await until('the refusal named', lines, async () => lines.some((l) => /^the screen turns as the player holds it \(NotSupportedError\)$/.test(l)));
  // The game goes on: two dumps later, the menu still there; the refusal
  // said once, however many locks were asked.
  const later = await afterDumps('the game going on', 2);
  assert.strictEqual(later.scene, 'GameMenu');
  assert.strictEqual(lines.filter((l) => /the screen turns as the player holds it/.test(l)).length, 1, lines.join('\n'));
  assert.ok(!lines.some((l) => /^full screen:|pageerror/.test(l)), lines.filter((l) => /^full screen:|pageerror/.test(l)).join('\n'));
  await tab.close();
});

test('a page that cannot start says why in the page', async () => {
  const wasm = fs.readFileSync(path.join(require('./serving').WEB, 'tumblewick', 'tumblewick.wasm'));
  for (const [what, file, answer, says] of [
    ['no data file', /\.data$/, { status: 404, body: 'gone' }, /data file could not be downloaded/],
    ['a cut wasm file', /\.wasm$/, { status: 200, contentType: 'application/wasm', body: wasm.subarray(0, 4096) },
      /code could not be downloaded or is damaged/],
  ]) {
    const tab = await pages.browser.newPage();
    await tab.setViewport(PORTRAIT);
    // The network's answer, not a copy a service worker kept.
    await tab.setBypassServiceWorker(true);
    await tab.setRequestInterception(true);
    tab.on('request', (r) => (file.test(new URL(r.url()).pathname) ? r.respond(answer) : r.continue()));
    await tab.goto(`${pages.base}tumblewick/index.html`);
    const shown = await until(`the reason for ${what}`, [], () => tab.evaluate(() => {
      const why = document.getElementById('why');
      return why && getComputedStyle(why).display !== 'none' ? why.textContent : null;
    }));
    assert.match(shown, says, `${what}: ${shown}`);
    assert.match(shown, /^[^.]+\.$/, `${what}: not one sentence: ${shown}`);
    await tab.close();
  }
});

// Installable, and offline on the second visit: a copy of the page on a
// plain server of its own; a new build there (its worker's version and a
// file changed) replaces the kept copy.
test('the page installs, starts offline on a second visit, and a new build replaces the kept one', async () => {
  const WEB = require('./serving').WEB;
  const site = fs.mkdtempSync(path.join(OUT, 'site-'));
  fs.cpSync(path.join(WEB, 'tumblewick'), path.join(site, 'tumblewick'), { recursive: true });
  const served = await serveAndLaunch(OUT, [], false, site);
  try {
    const tab = await served.browser.newPage();
    await tab.setViewport(PORTRAIT);
    const lines = [];
    tab.on('console', (m) => lines.push(m.text()));
    const address = `${served.base}tumblewick/index.html?seed=2&script=${script(['1.0 dump menu', '60.0 dump end'])}`;
    await tab.goto(address);
    await until('the menu', lines, async () => dumps(lines).menu);
    const cdp = await tab.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, [], JSON.stringify(manifest));
    const parsed = JSON.parse(manifest.data);
    assert.strictEqual(parsed.name, 'Tumblewick');
    assert.strictEqual(parsed.orientation, 'landscape');
    assert.deepStrictEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const kept = () => tab.evaluate(async () => caches.keys());
    await until('the page kept by its worker', lines, async () => tab.evaluate(
      () => navigator.serviceWorker.controller !== null));
    const [first] = await kept();
    assert.match(first, /^tumblewick-[0-9a-f]{16}$/);

    const offline = async (what) => {
      lines.length = 0;
      await tab.setOfflineMode(true);
      await tab.reload();
      const menu = await until(what, lines, async () => dumps(lines).menu);
      await tab.setOfflineMode(false);
      return menu;
    };
    assert.strictEqual((await offline('the menu with no network')).scene, 'GameMenu');

    // The next build: another version, a changed file.
    const worker = path.join(site, 'tumblewick', 'tumblewick.offline.js');
    fs.rmSync(`${worker}.gz`, { force: true });
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/^const VERSION = '[0-9a-f]+';/m, 'const VERSION = \'next\';'));
    const js = path.join(site, 'tumblewick', 'tumblewick.js');
    fs.rmSync(`${js}.gz`, { force: true });
    fs.appendFileSync(js, '\n// the next build\n');
    lines.length = 0;
    await tab.reload();
    await until('the next build kept in place of the first', lines, async () => (await kept()).join() === 'tumblewick-next');
    await offline('the menu of the next build with no network');
    assert.ok(await tab.evaluate(async () => (await (await fetch('tumblewick.js')).text()).endsWith('// the next build\n')),
      'the kept script is not the next build\'s');
    await tab.close();
  } finally {
    await served.stop();
  }
});
