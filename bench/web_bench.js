// The web page's cost, for scripts/bench-web. In node, the module's
// conversion of a frame after a palette step (nimbrel_take_frame), mean of
// many; in headless Chromium, the page at each window size with ?stats: its
// steps a second, the saver's cost per step (in its worker), how busy the
// page's main thread is (the DevTools TaskDuration metric over a window of
// seconds), and then the same conversion in the page. Conversions are timed
// one by one and averaged: the page's clock is coarse (0.1 ms) but jittered,
// so its mean holds where a median would snap to a tick.
//   node bench/web_bench.js [--seconds S] [--sizes WxH,...] [--no-browser]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { serveFolder } = require('../tests/web/static_server.js');
const { Chromium, findChromium } = require('../tests/web/chromium.js');

const demo = path.resolve(__dirname, '../docs/demo');
const options = { seconds: 10, sizes: ['1920x1080', '3840x2160'], browser: true };
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  if (arg === '--seconds') options.seconds = Number(process.argv[++i]);
  else if (arg === '--sizes') options.sizes = process.argv[++i].split(',');
  else if (arg === '--no-browser') options.browser = false;
  else throw new Error(`usage: web_bench.js [--seconds S] [--sizes WxH,...] [--no-browser] (not ${arg})`);
}
const sizes = options.sizes.map((size) => size.split('x').map(Number));

function mean(values) {
  return values.reduce((sum, value) => sum + value, 0) / values.length;
}

// Runs in node and, as its source, in the page (with the page's compiled module).
async function conversion(width, height, createModule) {
  const module = await createModule();
  module._nimbrel_start(width, height, 0x1234);
  let ms = 1000;
  module._nimbrel_run_until(ms);
  module._nimbrel_take_frame();
  const times = [];
  // The first hundred warm the code up (the engine compiles hot code again).
  while (times.length < 600) {
    ms += 31; // past the next palette step at the default speed
    module._nimbrel_run_until(ms);
    const start = performance.now();
    const changed = module._nimbrel_take_frame();
    const took = performance.now() - start;
    if (changed) times.push(took);
  }
  return mean(times.slice(100));
}

async function page(width, height) {
  const server = await serveFolder(demo);
  const browser = await Chromium.launch(findChromium(), { width, height });
  try {
    await browser.navigate(`http://127.0.0.1:${server.address().port}/?stats&seed=4660`);
    await browser.waitFor('document.documentElement.dataset.state === "running"', 30000);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    await browser.page('Performance.enable');
    const taskSeconds = async () => (await browser.page('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const before = await taskSeconds();
    const startedAt = Date.now();
    const samples = [];
    while (Date.now() - startedAt < options.seconds * 1000) {
      await new Promise((resolve) => setTimeout(resolve, 1000));
      samples.push(await browser.evaluate('page.stats.last'));
    }
    const busy = (await taskSeconds() - before) / ((Date.now() - startedAt) / 1000);
    // The same conversion as in node, by a module instance of its own in the page.
    await browser.evaluate('stopSaver(page.saver); var mean = ' + mean + '; (' + conversion + ')(' +
                           `${width}, ${height}, () => createNimbrel({ instantiateWasm(imports, done) {` +
                           ' WebAssembly.instantiate(page.wasm, imports).then(done); return {}; } })' +
                           ').then((ms) => { window.benchConversion = ms; })');
    await browser.waitFor('window.benchConversion !== undefined', 60000);
    const converted = await browser.evaluate('window.benchConversion');
    const average = (key) => samples.reduce((sum, s) => sum + s[key], 0) / samples.length;
    const wasmFile = await browser.evaluate('page.wasmFile');
    return { wasmFile, inWorker: samples[0].inWorker, steps: average('stepsPerSecond'), frames: average('framesPerSecond'),
             saver: average('saverMs'), frame: average('frameMs'), canvas: average('canvasMs'), own: average('busy'), busy,
             converted };
  } finally {
    await browser.close();
    server.close();
  }
}

(async () => {
  for (const file of ['nimbrel.wasm', 'nimbrel-simd.wasm']) {
    for (const [width, height] of sizes) {
      const createModule = () => require(path.join(demo, 'nimbrel.js'))({
        wasmBinary: fs.readFileSync(path.join(demo, file)) });
      console.log(`node ${file} ${width}x${height}: a frame after a palette step ` +
                  `${(await conversion(width, height, createModule)).toFixed(3)} ms (mean of 500)`);
    }
  }
  if (!options.browser) return;
  for (const [width, height] of sizes) {
    const r = await page(width, height);
    console.log(`chromium ${width}x${height} (${r.wasmFile}): ${r.steps.toFixed(1)} steps/s, ` +
                `${r.frames.toFixed(1)} new frames/s; a step: saver ${r.saver.toFixed(3)} ms, ` +
                `frame ${r.frame.toFixed(3)} ms, canvas ${r.canvas.toFixed(3)} ms; the saver's own work ` +
                `${(100 * r.own).toFixed(1)} % (${r.inWorker ? 'in a worker' : 'on the main thread'}), ` +
                `main thread busy ${(100 * r.busy).toFixed(1)} % ` +
                `(over ${options.seconds} s); a frame after a palette step ${r.converted.toFixed(3)} ms ` +
                '(mean of 500)');
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
