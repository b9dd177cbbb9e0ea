// One saver, from its start to its end, on a canvas of its own: in a worker
// that the page hands the canvas (so that the page's own thread stays free),
// or in the page itself where the browser cannot hand a worker a canvas. It
// tells the page what happens through `tell`: started, refused (the hot
// corner), failed (with the reason), step, stats (once a second), ended.
'use strict';

// The largest canvas drawn without waiting for the next paint: at 3840x2160
// that halves the cost of showing a frame, but Chromium stalls on it at
// 16384x16384.
const largestLowLatencyArea = 8192 * 8192;

// The next step at the display's next frame; a worker of a browser that has
// no frames for workers steps about as often.
const nextFrame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame
  : (callback) => setTimeout(() => callback(performance.now()), 16);

// What went wrong, in words. An exception of the module's C++ reaches us as
// a number (its address); the saver's code throws only when memory runs out.
function reason(error) {
  if (typeof error === 'number') return 'the browser gave it too little memory';
  if (error instanceof Error && error.message) return error.message;
  return String(error);
}

function newStats(now) {
  return { since: now, steps: 0, frames: 0, saverMs: 0, frameMs: 0, canvasMs: 0 };
}

// The cost of each step, told once a second: steps and new frames a second,
// the mean cost of a step in the saver, in taking the frame and on the
// canvas, and the share of the time they took.
function countStep(saver, now, [saverMs, frameMs, canvasMs], framed, tell) {
  const stats = saver.stats;
  stats.steps += 1;
  stats.frames += framed;
  stats.saverMs += saverMs;
  stats.frameMs += frameMs;
  stats.canvasMs += canvasMs;
  const elapsed = now - stats.since;
  if (elapsed < 1000) return;
  const per = (ms) => ms / stats.steps;
  tell({ type: 'stats', last: {
    size: `${saver.width}x${saver.height}`, inWorker: saver.inWorker,
    stepsPerSecond: 1000 * stats.steps / elapsed, framesPerSecond: 1000 * stats.frames / elapsed,
    saverMs: per(stats.saverMs), frameMs: per(stats.frameMs), canvasMs: per(stats.canvasMs),
    busy: (stats.saverMs + stats.frameMs + stats.canvasMs) / elapsed,
  } });
  saver.stats = newStats(now);
}

// One module instance runs one saver. `canvas` already has the screen's size.
async function runSaver({ wasm, width, height, seed, settings, canvas, inWorker }, tell) {
  const saver = { module: null, context: null, width, height, inWorker, lastAt: null, virtualMs: 0,
                  frames: 0, stopped: false, stats: null };
  try {
    saver.module = await createNimbrel({
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then((instance) => done(instance));
        return {};
      },
    });
    for (const [key, value] of settings)
      saver.module.ccall('nimbrel_write_setting', null, ['string', 'number'], [key, value]);
    if (!saver.module._nimbrel_start(width, height, seed)) {
      saver.stopped = true;
      tell({ type: 'refused' });
      return saver;
    }
  } catch (error) {
    saver.stopped = true;
    tell({ type: 'failed', started: false, reason: reason(error) });
    return saver;
  }
  const lowLatency = width * height <= largestLowLatencyArea;
  saver.context = canvas.getContext('2d', { alpha: false, desynchronized: lowLatency });
  tell({ type: 'started' });
  nextFrame((now) => step(saver, now, tell));
  return saver;
}

// The virtual clock follows the real one; a hidden page pauses the saver
// rather than making it catch up on every step it missed. Only the part of
// the frame that changed goes to the canvas.
function step(saver, now, tell) {
  if (saver.stopped) return;
  const elapsed = saver.lastAt === null ? 0 : Math.min(now - saver.lastAt, 250);
  saver.lastAt = now;
  saver.virtualMs += elapsed;
  const module = saver.module;
  let running, framed;
  const t0 = performance.now();
  let t1 = t0, t2 = t0;
  try {
    running = module._nimbrel_run_until(Math.floor(saver.virtualMs));
    t1 = performance.now();
    framed = module._nimbrel_take_frame();
    t2 = performance.now();
    if (framed) {
      // Addresses above 2 GB come as negative numbers.
      const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._nimbrel_frame_rgba() >>> 0,
                                           4 * saver.width * saver.height);
      const area = (module._nimbrel_frame_area() >>> 0) / 4;
      const [left, top, right, bottom] = module.HEAPU32.subarray(area, area + 4);
      saver.context.putImageData(new ImageData(pixels, saver.width, saver.height), 0, 0,
                                 left, top, right - left, bottom - top);
      saver.frames += 1;
    }
  } catch (error) {
    saver.stopped = true;
    tell({ type: 'failed', started: true, reason: reason(error) });
    return;
  }
  if (saver.stats === null) saver.stats = newStats(now);
  else countStep(saver, now, [t1 - t0, t2 - t1, performance.now() - t2], framed, tell);
  tell({ type: 'step', virtualMs: saver.virtualMs, frames: saver.frames });
  if (running) {
    nextFrame((next) => step(saver, next, tell));
  } else {
    saver.stopped = true;
    tell({ type: 'ended' });
  }
}

// What the user does while the page runs the saver as a saver; the saver
// decides whether it ends (any key, a click, a movement beyond its slack).
function inputToSaver(saver, { kind, x, y, key }) {
  if (!saver || !saver.module || saver.stopped) return;
  if (kind === 'mousemove') saver.module._nimbrel_mouse_move(x, y);
  else if (kind === 'mousedown') saver.module._nimbrel_mouse_button(1);
  else if (kind === 'mouseup') saver.module._nimbrel_mouse_button(0);
  else if (kind === 'keydown') saver.module._nimbrel_key_down(key);
}

// In a worker: one saver, started by the page's first message.
let workerSaver = null;
if (typeof importScripts === 'function') {
  importScripts('nimbrel.js');
  onmessage = async ({ data }) => {
    if (data.type === 'start')
      workerSaver = await runSaver({ ...data, inWorker: true }, (message) => postMessage(message));
    else if (data.type === 'input')
      inputToSaver(workerSaver, data);
  };
}
