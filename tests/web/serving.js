// What the page tests share: build/web served on 127.0.0.1 by serve.py
// (with the headers the engine's threads need), Debian's headless chromium
// (SwiftShader's WebGL, no GPU) on a profile of its own, and a wait for
// what a page shows, with a hang guard.
'use strict';
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB = path.join(ROOT, 'build', 'web');
// Hang guards only: a page that never gets there fails instead of waiting.
const GUARD_MS = Number(process.env.WICK_WEB_GUARD_MS) || 180000;

// Serves FOLDER (build/web unless given; with the cross-origin isolation
// headers unless ISOLATED is false) and starts the browser (its profile
// below OUT, ARGS added to its command line): { base, browser, stop }.
async function serveAndLaunch(out, args = [], isolated = true, folder = WEB) {
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), folder, '0', ...(isolated ? [] : ['plain'])],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim()));
    server.once('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  let browser;
  try {
    browser = await launch(fs.mkdtempSync(path.join(out, 'profile-')), args);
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

// Debian's headless chromium on the profile folder PROFILE (ARGS added to
// its command line).
function launch(profile, args = []) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--enable-unsafe-swiftshader', ...args],
  });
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

// The dumps a script printed (see the page's shell): name -> { key: value }.
function dumps(lines) {
  const out = {};
  for (const line of lines) {
    const m = /^dump \/dumps\/(.+)\.plist\n([\s\S]*)$/.exec(line);
    if (!m) continue;
    const values = {};
    for (const kv of m[2].matchAll(/<key>([^<]*)<\/key>\s*<string>([^<]*)<\/string>/g)) values[kv[1]] = kv[2];
    out[m[1]] = values;
  }
  return out;
}

// A script's lines as a page address takes them.
function script(lines) {
  return encodeURIComponent(lines.join('\n'));
}

// Plays LINES as a script in the desktop's headless game at SIZE (568x320
// unless given in ARGS) and seed 2 (extra launcher options in ARGS); its
// screenshots and dumps go to OUT/NAME/.
function native(out, name, lines, args = []) {
  const program = process.env.WICK_NATIVE_TUMBLEWICK || path.join(ROOT, 'build', 'test', 'app', 'tumblewick');
  const dir = path.join(out, name);
  fs.mkdirSync(dir, { recursive: true });
  const scriptFile = path.join(dir, 'script');
  fs.writeFileSync(scriptFile, lines.join('\n') + '\n');
  const size = args.includes('--size') ? [] : ['--size', '568x320'];
  execFileSync(program, ['--headless', ...size, '--seed', '2', ...args, '--script', scriptFile,
    '--screenshot-dir', dir], { stdio: 'inherit', env: { ...process.env, WICK_DATA_DIR: path.join(dir, 'data') } });
  return dir;
}

// A dump the desktop wrote, as dumps() reads the page's.
function nativeDump(dir, name) {
  return dumps([`dump /dumps/${name}.plist\n${fs.readFileSync(path.join(dir, `${name}.plist`), 'utf8')}`])[name];
}

// Run in a page (before it starts, or once its sound plays): every frame the
// engine hands its sound output from then on is copied out of the output's
// ring (window.wickTap.left/right; the output's frame N at N - from), and
// each dump the script prints (and a trial page's "burst") marks how many
// frames had been handed over by then: the frames after the mark were
// mixed after it.
function tapSound() {
  const playing = window.Module && window.Module.wickSoundOutput;
  const tap = { left: [], right: [], from: playing ? playing.written : 0, upto: 0, lost: 0, marks: {} };
  tap.upto = tap.from;
  window.wickTap = tap;
  const log = console.log;
  console.log = function (...args) {
    const out = window.Module && window.Module.wickSoundOutput;
    const m = /^(?:dump \/dumps\/([^.]+)\.plist|(burst)$)/.exec(String(args[0]));
    if (m && out) tap.marks[m[1] || m[2]] = out.written;
    return log.apply(this, args);
  };
  setInterval(() => {
    const out = window.Module && window.Module.wickSoundOutput;
    if (!out) return;
    if (out.written - tap.upto > out.capacity) {
      tap.lost += out.written - out.capacity - tap.upto;
      tap.upto = out.written - out.capacity;
    }
    for (; tap.upto < out.written; ++tap.upto) {
      const slot = tap.upto % out.capacity;
      tap.left.push(out.left[slot]);
      tap.right.push(out.right[slot]);
    }
  }, 40);
}

module.exports = { ROOT, WEB, serveAndLaunch, launch, until, dumps, script, native, nativeDump, tapSound };
