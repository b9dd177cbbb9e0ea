// The demo page in Debian's headless Chromium, served from 127.0.0.1: the
// cloud fills the canvas, its colours flow, full screen runs it as a saver
// that input ends, and a bad setting in the address gets a clear message.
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
        const message = await browser.evaluate(
          'document.getElementById("message").hidden ? "" : document.getElementById("message").textContent');
        assert.ok(message.includes(text), `${query}: "${message}" says "${text}"`);
      }
    });
  } finally {
    await browser.close();
    server.close();
  }
});
