// The web build in headless Chromium, as a phone (390x844, touch): the page loads with #trace, the
// first scene comes in, a tap starts play and another makes the couple kiss, the picture shows the
// couple and the score bar, a NextGame's stored "Level" survives a reload, and a browser without
// WebGL 2 gets a message instead of the game. No page error anywhere.
//   node tests/web/browser-test.js [build-web] [screenshot.png]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const root = path.resolve(process.argv[2] || 'build-web');
const shotPath = process.argv[3] || path.join(root, 'phone.png');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve() {
  const server = http.createServer((req, res) => {
    const file = path.join(root, path.normalize(decodeURIComponent(req.url.split('?')[0])));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// Follows one page: its trace events (the JSON lines printed to the console) and its errors.
function follow(page) {
  const state = { events: [], errors: [] };
  page.on('console', m => {
    const text = m.text();
    if (text.startsWith('{"frame"')) { try { state.events.push(JSON.parse(text)); } catch (e) { state.errors.push(`bad trace line ${text}`); } }
  });
  page.on('pageerror', e => state.errors.push(e.message));
  // The first event from the `from`th on that passes the test.
  state.waitFor = async (what, test, ms = 20000, from = 0) => {
    for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(50)) {
      const found = state.events.slice(from).find(test);
      if (found) return found;
    }
    check(false, `${what} within ${ms / 1000} s`);
    return null;
  };
  return state;
}

// Average colour of a small square of the screenshot (in CSS pixels) around a point given as shares
// of the canvas.
async function sampler(page, png) {
  const box = await page.locator('#canvas').boundingBox();
  return async (fx, fy) => page.evaluate(async ({ data, x, y }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(Math.round(x) - 4, Math.round(y) - 4, 9, 9).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) { sum[0] += d[i]; sum[1] += d[i + 1]; sum[2] += d[i + 2]; }
    return sum.map(v => Math.round(v / 81));
  }, { data: png.toString('base64'), x: box.x + fx * box.width, y: box.y + fy * box.height });
}

async function tapAt(page, fx, fy) {
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + fx * box.width, box.y + fy * box.height);
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/smooch.html`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  try {
    const context = await browser.newContext(phone);
    let page = await context.newPage();
    let game = follow(page);
    await page.goto(`${base}#trace`);
    const scene = await game.waitFor('the first scene', e => e.ev === 'scene');
    check(scene && scene.index === 0, `the first scene is level 1 (${scene && scene.name})`);
    await page.waitForFunction(() => window.smoochFirstFrameAt !== undefined, null, { timeout: 20000 });
    const times = await page.evaluate(() => [window.smoochRuntimeAt, window.smoochFirstFrameAt].map(Math.round));
    console.log(`page load to first frame: ${times[1]} ms (downloaded and compiled at ${times[0]} ms)`);
    check(await page.evaluate(() => document.getElementById('canvas').getContext('webgl2') !== null),
          'the game draws with WebGL 2');
    check(await page.locator('#overlay').isHidden(), 'the loading screen is gone');

    await game.waitFor('the start page', e => e.ev === 'page' && e.name === 'PageMenu' && e.step === 'in');
    await page.waitForTimeout(800);
    await tapAt(page, 0.5, 0.76);  // "Tap to play"
    await game.waitFor('play to start', e => e.ev === 'pause' && e.paused === false);
    await page.waitForTimeout(1500);
    const beforeTap = game.events.length;
    await tapAt(page, 0.5, 0.5);
    const kiss = await game.waitFor('the kiss after a tap', e => e.ev === 'anim' && e.state === 'KissTap', 10000, beforeTap);
    check(kiss !== null, 'a tap makes the couple kiss');
    await page.waitForTimeout(1200);
    const png = await page.screenshot({ path: shotPath, scale: 'css' });
    const at = await sampler(page, png);
    // Across the middle of the picture: the man's blue shirt left of the centre, the woman's pink
    // dress right of it (where exactly depends on how far they lean into the kiss).
    const row = [];
    for (let i = 0; i <= 18; ++i) row.push(await at(0.05 + 0.05 * i, 0.5));
    const blue = c => c[2] > 150 && c[0] < 130, pink = c => c[0] > 180 && c[1] < 130 && c[2] > 90;
    const bar = await at(0.17, 0.094), track = await at(0.75, 0.094);
    console.log(`pixels: across the middle ${row.map(c => c.join('/')).join(' ')}; score bar ${bar}, its track ${track}`);
    check(row.slice(0, 9).some(blue), 'the man (blue shirt) is on the left');
    check(row.slice(10).some(pink), 'the woman (pink dress) is on the right');
    check(bar[0] > 200 && bar[1] < 150, 'the score bar shows its pink fill');
    check(track[0] > 200 && track[1] > 200 && track[2] > 200, 'the score bar track is light');

    // Leaving the tab hides the game through the platform's hide path; coming back resumes it.
    const setHidden = hidden => page.evaluate(h => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // (The trace reaches the console at the end of a frame, and a hidden page draws no frames: the
    // hiding shows once the page is back.)
    const from = game.events.length;
    await setHidden(true);
    await page.waitForTimeout(300);  // lines of the frame under way when the page was hidden
    const whileHidden = game.events.length;
    await page.waitForTimeout(700);
    check(game.events.length === whileHidden, 'a hidden page plays no frames');
    await setHidden(false);
    const paused = await game.waitFor('the pause on leaving the tab', e => e.ev === 'pause' && e.paused && e.reason === 'hidden', 5000, from);
    check(paused !== null, 'leaving the tab pauses the game as hidden');
    const resumed = paused && await game.waitFor('play again on coming back', e => e.ev === 'pause' && !e.paused, 5000, game.events.indexOf(paused));
    check(resumed, 'coming back to the tab resumes it');

    // Turned to landscape, the canvas keeps the portrait shape and draws at the device's pixels.
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => {
      const c = document.getElementById('canvas');
      return Math.abs(c.height - c.clientHeight * devicePixelRatio) <= 1;
    }, null, { timeout: 5000 }).catch(() => {});
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, dpr: devicePixelRatio };
    });
    check(Math.abs(size.cw / size.ch - 9 / 16) < 0.01 && size.ch === 390, `landscape letterboxes the canvas (${size.cw}x${size.ch} CSS)`);
    check(Math.abs(size.w - size.cw * size.dpr) <= 1 && Math.abs(size.h - size.ch * size.dpr) <= 1,
          `the canvas follows the device pixel ratio (${size.w}x${size.h} at ${size.dpr})`);
    check(game.errors.length === 0, `no page error (${game.errors.join('; ')})`);
    await page.close();

    // Progress: a NextGame stores "Level"; the reloaded page starts at the level it names.
    page = await context.newPage();
    game = follow(page);
    const script = '0.5 click ButtonPlay\n1 call GameManager NextGame\n';
    await page.goto(`${base}#trace&input=${encodeURIComponent(script)}`);
    const stored = await game.waitFor('the stored level', e => e.ev === 'prefs' && e.key === 'Level');
    await page.waitForFunction(() => (Module.smoochSaves || 0) > 0, null, { timeout: 10000 });
    await page.goto('about:blank');
    game = follow(page);
    await page.goto(`${base}#trace`);
    const next = await game.waitFor('the first scene after the reload', e => e.ev === 'scene');
    check(stored && next && next.index === stored.value % 2,
          `the reload starts at the stored level (Level ${stored && stored.value}, scene ${next && next.index})`);
    check(game.errors.length === 0, `no page error after the reload (${game.errors.join('; ')})`);
    await context.close();

    // A browser without WebGL 2 gets a message and no game.
    const bare = await browser.newContext(phone);
    page = await bare.newPage();
    await page.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === 'webgl2' ? null : get.call(this, type, ...rest); };
    });
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(base);
    await page.waitForTimeout(500);
    const text = await page.locator('#message').textContent();
    check(/WebGL 2/.test(text) && await page.locator('#overlay').isVisible(), `without WebGL 2 the page says so ("${text}")`);
    check(await page.evaluate(() => typeof Module.calledRun === 'undefined' && !document.querySelector('script[src$="smooch.js"]')),
          'without WebGL 2 the game is not loaded');
    check(errors.length === 0, `no page error without WebGL 2 (${errors.join('; ')})`);
    await bare.close();
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length) { console.log(`web: ${failures.length} check(s) failed`); process.exit(1); }
  console.log('web: all browser checks passed');
})().catch(e => { console.error(e); process.exit(1); });
