// The web build against `nimbrel record`: at the same virtual times, with the
// same seed, size and settings, the frames hold the same indices and the
// same palette, bit for bit. A frame taken at every step, converted only
// when something changed, holds the canvas pixels of its indices.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { readPng } = require('./png.js');

const root = path.resolve(__dirname, '../..');
const nimbrel = process.env.NIMBREL_BINARY || path.join(root, 'build/nimbrel');
const demo = path.join(root, 'docs/demo');

// Settings by their control.ini keys; times in virtual ms after the start.
const cases = [
  { name: 'defaults, a new picture after 30 s', width: 640, height: 480, tick: 0x1234,
    settings: {}, at: [0, 40, 2500, 30500] },
  { name: 'random roughness, bugify, unshifted, short durations', width: 320, height: 200, tick: 7,
    settings: { Roughness: 100, Effect: 0, Shifted: 0, ImageDuration: 2, Duration: 1 },
    at: [900, 2100, 4300] },
  { name: 'striped, speed 0, the clock wrapping', width: 333, height: 97, tick: 0xFFFFF000,
    settings: { Effect: 1, Speed: 0, Roughness: 1, ImageDuration: 3 }, at: [1000, 4096, 6500] },
  { name: 'smooth on a tall narrow screen', width: 17, height: 600, tick: 0xBEEF,
    settings: { Effect: 2, Roughness: 75, Duration: 2 }, at: [300, 3000] },
  { name: 'course, a screen one pixel high', width: 40, height: 1, tick: 42,
    settings: { Effect: 3, ImageDuration: 1 }, at: [10, 1500] },
];

function record(c, directory) {
  const home = path.join(directory, 'home');
  fs.mkdirSync(home);
  const lines = Object.entries(c.settings).map(([key, value]) => `${key}=${value}\n`);
  fs.writeFileSync(path.join(home, 'control.ini'), '[Screen Saver.Nimbrel]\n' + lines.join(''));
  const snapshots = c.at.flatMap((ms) => ['--snapshot', `${ms}:${path.join(directory, `${ms}.png`)}`]);
  execFileSync(nimbrel, ['record', '--size', `${c.width}x${c.height}`, '--start-tick', String(c.tick),
                         '--duration', String(Math.max(...c.at)), ...snapshots],
               { env: { ...process.env, NIMBREL_HOME: home }, stdio: ['ignore', 'ignore', 'pipe'] });
  return c.at.map((ms) => readPng(fs.readFileSync(path.join(directory, `${ms}.png`))));
}

// The plain module, or the one whose frame conversion uses SIMD.
async function webModule(file = 'nimbrel.wasm') {
  const createNimbrel = require(path.join(demo, 'nimbrel.js'));
  return createNimbrel({ wasmBinary: fs.readFileSync(path.join(demo, file)) });
}

async function webFrames(c) {
  const module = await webModule();
  for (const [key, value] of Object.entries(c.settings))
    module.ccall('nimbrel_write_setting', null, ['string', 'number'], [key, value]);
  assert.strictEqual(module._nimbrel_start(c.width, c.height, c.tick >>> 0), 1, 'the saver starts');
  return c.at.map((ms) => {
    assert.strictEqual(module._nimbrel_run_until(ms), 1, `the saver runs at ${ms} ms`);
    module._nimbrel_take_frame();
    const size = module._nimbrel_frame_width() * module._nimbrel_frame_height();
    const indices = module._nimbrel_frame_indices();
    const palette = module._nimbrel_frame_palette();
    const rgb = Buffer.alloc(3 * 256);
    for (let i = 0; i < 256; i++)
      rgb.set(module.HEAPU8.subarray(palette + 4 * i, palette + 4 * i + 3), 3 * i);
    return { width: module._nimbrel_frame_width(), height: module._nimbrel_frame_height(),
             indices: Buffer.from(module.HEAPU8.subarray(indices, indices + size)), palette: rgb };
  });
}

const missing = !fs.existsSync(nimbrel) ? `${nimbrel} is not built (scripts/build)`
  : !fs.existsSync(path.join(demo, 'nimbrel.wasm')) ? 'docs/demo/nimbrel.wasm is not built (scripts/build-web)'
  : false;

for (const c of cases) {
  test(`web frames equal record's: ${c.name}`, { skip: missing }, async () => {
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'nimbrel-web-'));
    try {
      const expected = record(c, directory);
      const actual = await webFrames(c);
      c.at.forEach((ms, i) => {
        const want = expected[i], got = actual[i];
        assert.deepStrictEqual([got.width, got.height], [want.width, want.height], `size at ${ms} ms`);
        let differing = 0;
        for (let p = 0; p < want.pixels.length; p++) differing += want.pixels[p] !== got.indices[p];
        assert.strictEqual(differing, 0, `pixels that differ at ${ms} ms`);
        assert.ok(got.palette.equals(want.palette.subarray(0, 768)), `the palette at ${ms} ms`);
      });
    } finally {
      fs.rmSync(directory, { recursive: true, force: true });
    }
  });
}

// A frame at every step: steps that change nothing leave the frame alone
// (the palette moves only every 200 ms here), and every frame taken holds
// the canvas pixels of its indices, converted two at a time, by both
// modules. Widths that are no multiple of eight leave a tail at the end of
// each row.
for (const file of ['nimbrel.wasm', 'nimbrel-simd.wasm']) {
  test(`${file}: a frame at every step converts what changed`, { skip: missing }, async () => {
    for (const [width, height] of [[203, 61], [64, 48], [7, 40]]) {
      const module = await webModule(file);
      module.ccall('nimbrel_write_setting', null, ['string', 'number'], ['Speed', 200]);
      assert.strictEqual(module._nimbrel_start(width, height, 0x5151), 1);
      let unchanged = 0;
      for (let ms = 0; ms <= 3000; ms += 7) {
        assert.strictEqual(module._nimbrel_run_until(ms), 1);
        if (!module._nimbrel_take_frame()) {
          unchanged += 1;
          continue;
        }
        const area = module._nimbrel_frame_area() / 4;
        assert.deepStrictEqual(Array.from(module.HEAPU32.subarray(area, area + 4)), [0, 0, width, height]);
        const indices = module.HEAPU8.subarray(module._nimbrel_frame_indices());
        const palette = module.HEAPU32.subarray(module._nimbrel_frame_palette() / 4);
        const rgba = module.HEAPU32.subarray(module._nimbrel_frame_rgba() / 4);
        let wrong = 0;
        for (let p = 0; p < width * height; p++) wrong += rgba[p] !== palette[indices[p]];
        assert.strictEqual(wrong, 0, `${width}x${height}: canvas pixels that differ at ${ms} ms`);
      }
      assert.ok(unchanged > 100, `${width}x${height}: ${unchanged} steps left the frame alone`);
    }
  });
}

// The pointer rests at the top-left corner, so on a screen of at most 30 x 30
// pixels it lies in the corner that refuses the start, there as in `record`.
test('a screen inside the refusing corner does not start', { skip: missing }, async () => {
  const module = await webModule();
  assert.strictEqual(module._nimbrel_start(30, 30, 0x1234), 0);
  assert.strictEqual(module._nimbrel_run_until(1000), 0, 'nothing runs');
  const started = await webModule();
  assert.strictEqual(started._nimbrel_start(31, 30, 0x1234), 1);
});
