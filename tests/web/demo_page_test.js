// The demo page in Debian's headless Chromium, served from 127.0.0.1: the
// cloud fills the canvas, its colours flow, full screen runs it as a saver
// that input ends, the settings panel writes the address, and a bad setting
// or a failure gets a clear message; the saver runs in a worker, or in the
// page where no worker can have the canvas; the module with SIMD runs where
// the browser has SIMD.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { readPng, rgbAt } = require('./png.js');
const { serveFolder } = require('./static_server.js');
const { Chromium, findChromium } = require('./chromium.js');

const demo = path.resolve(__dirname, '../../docs/demo');
const viewport = { width: 640, height: 480 };
const chromium = findChromium();
const missing = !chromium ? 'chromium is not installed'
  : !fs.existsSync(path.join(demo, 'nimbrel.wasm')) ? 'docs/demo/nimbrel.wasm is not built (scripts/build-web)'
  : false;

function colourKeys(image) {
  const keys = new Uint32Array(image.width * image.height);
  for (let i = 0; i < keys.length; i++) {
    const [r, g, b] = rgbAt(image, i);
    keys[i] = (r << 16) | (g << 8) | b;
  }
  return keys;
}

test('the demo page in Chromium', { skip: missing, timeout: 120000 }, async (t) => {
  const server = await serveFolder(demo);
  const browser = await Chromium.launch(chromium, viewport);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const open = async (query) => {
    await browser.navigate(base + query);
    return browser.waitFor(`['running', 'error'].includes(document.documentElement.dataset.state)`, 20000);
  };
  const state = () => browser.evaluate('document.documentElement.dataset.state');
  const message = () => browser.evaluate(
    'document.getElementById("message").hidden ? "" : document.getElementById("message").textContent');
  try {
    if (process.env.NIMBREL_SCREENSHOT_DIR)
      t.diagnostic(`screenshots in ${process.env.NIMBREL_SCREENSHOT_DIR}`);

    await t.test('the cloud fills the canvas and its colours change', async () => {
      assert.ok(await open('?seed=4660'), 'the page starts the saver');
      assert.strictEqual(await state(), 'running');
      assert.deepStrictEqual(await browser.evaluate('[canvas.width, canvas.height]'), [640, 480],
                             'the canvas has the window\'s size in device pixels');
      // The first picture grows for a moment; then only the palette moves.
      const reached = (ms) => browser.waitFor(`page.saver.virtualMs >= ${ms}`, 30000);
      assert.ok(await reached(3000), 'the saver runs on');
      const first = await browser.screenshot();
      const firstMs = await browser.evaluate('page.saver.virtualMs');
      assert.ok(await reached(firstMs + 1500), 'the saver runs on');
      const second = await browser.screenshot();
      if (process.env.NIMBREL_SCREENSHOT_DIR) {
        fs.writeFileSync(path.join(process.env.NIMBREL_SCREENSHOT_DIR, 'demo-page-1.png'), first);
        fs.writeFileSync(path.join(process.env.NIMBREL_SCREENSHOT_DIR, 'demo-page-2.png'), second);
      }
      const a = colourKeys(readPng(first));
      const b = colourKeys(readPng(second));
      assert.strictEqual(a.length, viewport.width * viewport.height);
      const distinct = new Set(a).size;
      const black = a.filter((key) => key === 0).length;
      assert.ok(distinct > 150, `a cloud of many colours (${distinct} distinct)`);
      assert.ok(black < a.length / 10, `hardly any black (${black} pixels)`);
      let changed = 0;
      for (let i = 0; i < a.length; i++) changed += a[i] !== b[i];
      assert.ok(changed > a.length / 2, `the colours flow (${changed} of ${a.length} pixels changed)`);
    });

    await t.test('a fixed size and settings from the address', async () => {
      assert.ok(await open('?size=320x200&seed=7&effect=Striped&roughness=100&shifted=no'));
      assert.strictEqual(await state(), 'running');
      assert.deepStrictEqual(await browser.evaluate('[canvas.width, canvas.height]'), [320, 200]);
      // Each setting reaches its own control.ini key (the node test follows them into the saver).
      const settings = await browser.evaluate('parseQuery("?roughness=7&image-duration=8&' +
                                              'palette-duration=9&speed=10&effect=COURSE&shifted=no").settings');
      assert.deepStrictEqual(settings, [['Roughness', 7], ['ImageDuration', 8], ['Duration', 9],
                                        ['Speed', 10], ['Effect', 3], ['Shifted', 0]]);
    });

    await t.test('the canvas counts device pixels', async () => {
      const metrics = (deviceScaleFactor) => browser.page('Emulation.setDeviceMetricsOverride',
                                                          { ...viewport, deviceScaleFactor, mobile: false });
      await metrics(2);
      try {
        assert.ok(await open('?seed=5'));
        assert.deepStrictEqual(await browser.evaluate('[canvas.width, canvas.height]'), [1280, 960]);
        assert.deepStrictEqual(await browser.evaluate('[canvas.clientWidth, canvas.clientHeight]'), [640, 480]);
      } finally {
        await metrics(1);
      }
    });

    // What ends the saver, as the user does it; a short nudge stays within its slack.
    const mouse = (type, x, y) => browser.page('Input.dispatchMouseEvent',
                                               { type, x, y, button: 'left', clickCount: 1 });
    const endings = [
      ['a key', () => browser.page('Input.dispatchKeyEvent',
                                   { type: 'keyDown', key: 'a', code: 'KeyA', windowsVirtualKeyCode: 65 })],
      ['a click', async () => { await mouse('mousePressed', 300, 200); await mouse('mouseReleased', 300, 200); }],
      ['a movement', async () => {
        await mouse('mouseMoved', 300, 200);
        await mouse('mouseMoved', 302, 201);
        const nudgedAt = await browser.evaluate('page.saver.virtualMs');
        assert.ok(await browser.waitFor(`page.saver.virtualMs >= ${nudgedAt + 200}`, 30000));
        assert.ok(await browser.evaluate('document.fullscreenElement !== null && page.saver.asSaver'),
                  'a nudge of two pixels keeps the saver');
        await mouse('mouseMoved', 340, 230);
      }],
    ];
    for (const [what, end] of endings) {
      await t.test(`full screen runs it as a saver, and ${what} leaves it`, async () => {
        assert.ok(await open('?seed=99'));
        const button = await browser.evaluate(
          'JSON.stringify(document.getElementById("fullscreen").getBoundingClientRect())');
        const { x, y, width, height } = JSON.parse(button);
        await mouse('mousePressed', x + width / 2, y + height / 2);
        await mouse('mouseReleased', x + width / 2, y + height / 2);
        assert.ok(await browser.waitFor('document.fullscreenElement !== null && page.saver.asSaver && ' +
                                        'document.documentElement.dataset.state === "running"', 10000),
                  'full screen, the saver taking input');
        assert.ok(await browser.waitFor('page.saver.virtualMs >= 500', 30000), 'the saver runs on');
        await end();
        assert.ok(await browser.waitFor('document.fullscreenElement === null && !page.saver.asSaver && ' +
                                        'document.documentElement.dataset.state === "running"', 10000),
                  `${what} ended the saver and full screen; the page runs the cloud again`);
      });
    }

    await t.test('the largest size it takes runs', async () => {
      assert.ok(await open('?size=16384x16384&seed=3'));
      assert.ok(await browser.waitFor('page.saver.frames >= 3 || document.documentElement.dataset.state !== "running"',
                                      90000), 'frames come');
      assert.strictEqual(await state(), 'running', await message());
      // A smaller screen in the same page gets a canvas of its own.
      await browser.evaluate('history.replaceState(null, "", "?size=640x480&seed=3"), applyAddress(), startSaver()');
      assert.ok(await browser.waitFor('page.saver.width === 640 && page.saver.frames > 0', 10000));
      assert.deepStrictEqual(await browser.evaluate('[canvas === document.getElementById("screen"), ' +
                                                    'canvas.width, canvas.height]'), [true, 640, 480]);
    });

    // What leaves the module when its memory runs out: a C++ exception, as a number.
    const failFrames = (saver) => `${saver}.module._nimbrel_take_frame = () => { throw 5348336; }`;
    await t.test('a failure of the module says why', async () => {
      assert.ok(await open('?seed=8'));
      assert.ok(await browser.evaluate('page.saver.worker !== null'), 'the saver runs in a worker');
      await browser.evaluate(failFrames('workerSaver'), await browser.workerSession());
      assert.ok(await browser.waitFor('document.documentElement.dataset.state === "error"', 10000));
      assert.strictEqual(await message(),
                         'The saver stopped on a 640 x 480 screen: the browser gave it too little memory.');
    });

    await t.test('where no worker can have the canvas, the page runs the saver itself', async () => {
      const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', {
        source: 'delete HTMLCanvasElement.prototype.transferControlToOffscreen' });
      try {
        assert.ok(await open('?seed=4660&stats'));
        assert.ok(await browser.waitFor('page.saver.frames > 0 && page.stats !== null', 10000));
        assert.ok(await browser.evaluate('page.saver.worker === null && !page.stats.last.inWorker'));
        const keys = colourKeys(readPng(await browser.screenshot()));
        assert.ok(new Set(keys).size > 150, 'a cloud of many colours');
        await browser.evaluate(`page.saver.run.then((saver) => { ${failFrames('saver')}; })`);
        assert.ok(await browser.waitFor('document.documentElement.dataset.state === "error"', 10000));
        assert.strictEqual(await message(),
                           'The saver stopped on a 640 x 480 screen: the browser gave it too little memory.');
      } finally {
        await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
      }
    });

    await t.test('the page runs the SIMD module where the browser has SIMD, the plain one where not', async () => {
      assert.ok(await open('?seed=4660'));
      assert.strictEqual(await browser.evaluate('page.wasmFile'), 'nimbrel-simd.wasm');
      const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', {
        source: 'WebAssembly.validate = () => false' });
      try {
        assert.ok(await open('?seed=4660'));
        assert.strictEqual(await browser.evaluate('page.wasmFile'), 'nimbrel.wasm');
        assert.ok(await browser.waitFor('page.saver.frames > 0', 10000));
        const keys = colourKeys(readPng(await browser.screenshot()));
        assert.ok(new Set(keys).size > 150, 'a cloud of many colours');
      } finally {
        await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
      }
    });

    await t.test('a window too small to start in, grown again, runs the saver without the message', async () => {
      assert.ok(await open('?seed=9'));
      const resize = (width, height) => browser.page('Emulation.setDeviceMetricsOverride',
                                                     { width, height, deviceScaleFactor: 1, mobile: false });
      try {
        await resize(20, 20);
        assert.ok(await browser.waitFor('document.documentElement.dataset.state === "error"', 10000));
        assert.match(await message(), /did not start on a 20 x 20 screen/);
        await resize(viewport.width, viewport.height);
        assert.ok(await browser.waitFor('document.documentElement.dataset.state === "running" && ' +
                                        'page.saver.width === 640 && page.saver.frames > 0', 10000));
        assert.strictEqual(await message(), '', 'the message is gone');
      } finally {
        await resize(viewport.width, viewport.height);
      }
    });

    await t.test('the settings panel writes the address and starts the saver with it', async () => {
      assert.ok(await open('?effect=smooth&speed=5&seed=77'));
      assert.ok(await browser.evaluate('document.getElementById("help").textContent.includes("Settings")'),
                'a line of help under the bar');
      await browser.evaluate('document.getElementById("settings").click()');
      assert.ok(await browser.evaluate('!document.getElementById("panel").hidden'), 'the panel opens');
      const shown = await browser.evaluate('["roughness", "image-duration", "palette-duration", "speed", "effect", ' +
                                           '"seed"].map((n) => field(`set-${n}`).value).concat(field("set-shifted").checked)');
      assert.deepStrictEqual(shown, ['50', '30', '15', '5', 'smooth', '77', true], 'the panel shows the settings');
      const change = (id, value) => browser.evaluate(
        `(() => { const f = field(${JSON.stringify(id)}); if (f.type === 'checkbox') f.checked = ${JSON.stringify(value)};
                  else f.value = ${JSON.stringify(value)}; f.dispatchEvent(new Event('change', { bubbles: true })); })()`);
      const first = await browser.evaluate('(window.firstSaver = page.saver, 1)');
      assert.ok(first);
      await change('set-roughness', '80');
      await change('set-shifted', false);
      await change('set-effect', 'striped');
      assert.strictEqual(await browser.evaluate('location.search'),
                         '?roughness=80&speed=5&effect=striped&shifted=no&seed=77');
      assert.ok(await browser.waitFor('page.saver !== window.firstSaver && ' +
                                      'document.documentElement.dataset.state === "running"', 10000),
                'the saver started again');
      assert.deepStrictEqual(await browser.evaluate('page.query.settings'),
                             [['Roughness', 80], ['Speed', 5], ['Effect', 1], ['Shifted', 0]]);
      await change('set-speed', '201');
      assert.strictEqual(await browser.evaluate('location.search'),
                         '?roughness=80&speed=5&effect=striped&shifted=no&seed=77', 'a value out of range changes nothing');
      await change('set-speed', '30');
      await browser.evaluate('document.getElementById("new-seed").click()');
      const seed = await browser.evaluate('page.seed');
      assert.notStrictEqual(seed, 77);
      assert.strictEqual(await browser.evaluate('location.search'), `?roughness=80&effect=striped&shifted=no&seed=${seed}`);
      assert.strictEqual(await browser.evaluate('field("set-seed").value'), String(seed));
      assert.strictEqual(await browser.evaluate('document.getElementById("seed").textContent'), `seed ${seed}`);
      // The address is the link: opened again, it gives the same settings and seed.
      assert.ok(await open(await browser.evaluate('location.search')));
      assert.strictEqual(await browser.evaluate('page.seed'), seed);
      assert.deepStrictEqual(await browser.evaluate('page.query.settings'),
                             [['Roughness', 80], ['Effect', 1], ['Shifted', 0]]);
    });

    await t.test('?stats shows the cost of each step', async () => {
      assert.ok(await open('?stats&seed=4'));
      assert.ok(await browser.waitFor('page.stats && page.stats.last !== null', 10000));
      const text = await browser.evaluate('document.getElementById("stats").hidden ? "" : ' +
                                          'document.getElementById("stats").textContent');
      assert.match(text, /^640x480 in a worker: \d+ steps\/s .*busy [0-9.]+ %$/);
      assert.ok(await open('?seed=4'));
      assert.ok(await browser.evaluate('document.getElementById("stats").hidden'), 'hidden unless asked for');
    });

    await t.test('bad settings get a clear message', async () => {
      const bad = [
        ['?roughness=0', 'roughness=0: roughness takes a whole number from 1 to 100.'],
        ['?image-duration=601', 'image-duration takes a whole number from 1 to 600'],
        ['?palette-duration=ten', 'palette-duration takes a whole number from 1 to 600'],
        ['?speed=-1', 'speed takes a whole number from 0 to 200'],
        ['?effect=sparkle', 'effect takes one of bugify, striped, smooth, course, random'],
        ['?shifted=maybe', 'shifted takes yes or no'],
        ['?seed=4294967296', 'seed takes a whole number from 0 to 4294967295'],
        ['?size=0x480', 'size takes WxH, each side from 1 to 16384'],
        ['?colour=red', 'colour: no such setting'],
        ['?size=20x20', 'did not start on a 20 x 20 screen'],
      ];
      for (const [query, text] of bad) {
        assert.ok(await open(query), query);
        assert.strictEqual(await state(), 'error', query);
        const shown = await message();
        assert.ok(shown.includes(text), `${query}: "${shown}" says "${text}"`);
      }
      // From a bad address, the panel (at the defaults) starts the saver again.
      assert.ok(await open('?roughness=0&seed=12'));
      assert.strictEqual(await browser.evaluate('field("set-roughness").value'), '50');
      await browser.evaluate('field("set-roughness").dispatchEvent(new Event("change", { bubbles: true }))');
      assert.ok(await browser.waitFor('document.documentElement.dataset.state === "running"', 10000));
      assert.strictEqual(await message(), '');
    });
  } finally {
    await browser.close();
    server.close();
  }
});
