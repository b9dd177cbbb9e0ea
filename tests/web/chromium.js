// Debian's headless Chromium, driven through its DevTools protocol on a pipe
// (--remote-debugging-pipe: JSON messages ended by a zero byte on fds 3 and 4).
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
}

class Chromium {
  static async launch(executable, { width, height }) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nimbrel-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
                  '--remote-debugging-pipe', 'about:blank'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Chromium(child, profile);
    child.stderr.on('data', (data) => { browser.log += data; });
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    browser.sessionId = sessionId;
    await browser.page('Page.enable');
    await browser.page('Emulation.setDeviceMetricsOverride',
                       { width, height, deviceScaleFactor: 1, mobile: false });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.log = '';
    this.nextId = 1;
    this.pending = new Map();
    this.eventWaiters = [];
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (data) => {
      buffer = Buffer.concat([buffer, data]);
      for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1))
        this.receive(JSON.parse(buffer.subarray(0, end).toString()));
    });
    child.on('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error(`chromium ended\n${this.log}`));
    });
  }

  receive(message) {
    if (!message.id) {
      const waiting = this.eventWaiters.filter((w) => w.method === message.method);
      this.eventWaiters = this.eventWaiters.filter((w) => w.method !== message.method);
      waiting.forEach((w) => w.resolve(message.params));
      return;
    }
    const waiter = this.pending.get(message.id);
    if (!waiter) return;
    this.pending.delete(message.id);
    if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
    else waiter.resolve(message.result);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params, ...(sessionId ? { sessionId } : {}) };
    return new Promise((resolve, reject) => {
      this.pending.set(id, { method, resolve, reject });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  page(method, params) {
    return this.send(method, params, this.sessionId);
  }

  // The next event of that name, from any session.
  nextEvent(method) {
    return new Promise((resolve) => this.eventWaiters.push({ method, resolve }));
  }

  // Loads `url` and returns once its load event has fired.
  async navigate(url) {
    const loaded = this.nextEvent('Page.loadEventFired');
    const { errorText } = await this.page('Page.navigate', { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  // In the page, or in the target of `sessionId` (a worker's).
  async evaluate(expression, sessionId = this.sessionId) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true },
                                                         sessionId);
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  }

  // The session of the page's dedicated worker, which is running already.
  async workerSession() {
    const attached = this.nextEvent('Target.attachedToTarget');
    await this.page('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
    const { sessionId, targetInfo } = await attached;
    if (targetInfo.type !== 'worker') throw new Error(`attached to a ${targetInfo.type}, not a worker`);
    return sessionId;
  }

  // Polls `expression` until it is true; false when `timeoutMs` passed first.
  async waitFor(expression, timeoutMs) {
    for (const end = Date.now() + timeoutMs; Date.now() < end;) {
      if (await this.evaluate(expression)) return true;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return false;
  }

  async screenshot() {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async close() {
    this.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

module.exports = { Chromium, findChromium };
