// The game's page within the first download a game portal allows (5 MB):
// every file of build/web/tumblewick the page fetches before its first
// frame, as a browser gets it from a server that sends it compressed (its
// .gz beside it, as scripts/web writes and serve.py sends, or else gzip -9
// of it). The later files (TARGET.later.data) come after the first frame,
// in the background (tests/web/later.test.js): they are said beside the
// total, not counted in it. Needs build/web (bash scripts/web).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { WEB } = require('./serving');

const LIMIT = 5 * 1000 * 1000;

// { file: compressed bytes } for every file of a page's folder.
function download(page) {
  const dir = path.join(WEB, page);
  const sizes = {};
  for (const f of fs.readdirSync(dir)) {
    if (f.endsWith('.gz')) continue;
    const gz = path.join(dir, `${f}.gz`);
    sizes[f] = fs.existsSync(gz) ? fs.statSync(gz).size
      : zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
  }
  return sizes;
}

test('the game\'s page downloads in at most 5 MB compressed before its first frame', (t) => {
  const sizes = download('tumblewick');
  for (const part of ['index.html', 'tumblewick.js', 'tumblewick.wasm', 'tumblewick.data', 'tumblewick.later.data']) {
    assert.ok(part in sizes, `${part} is in the page's folder: ${Object.keys(sizes).join(', ')}`);
  }
  const whole = Object.values(sizes).reduce((a, b) => a + b, 0);
  const first = whole - sizes['tumblewick.later.data'];
  t.diagnostic(`first download ${first} bytes, with the later files ${whole}: ${JSON.stringify(sizes)}`);
  assert.ok(first <= LIMIT, `${first} bytes compressed before the first frame (over ${LIMIT}): ${JSON.stringify(sizes)}`);
});
