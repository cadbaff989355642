// What the browser test and the web benchmark share: a static server for build/web on
// 127.0.0.1, Debian's Chromium headless through puppeteer-core, a phone viewport, and the page's
// driver (window.onepath.send) with the game's own coordinates turned into the page's.
import { createServer } from 'node:http';
import { readFile, stat, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = process.env.ONEPATH_WEB_DIR || path.join(root, 'build/web');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.data': 'application/octet-stream' };

// Serves the page as a static host would, gzip-compressed when the browser asks; `sent` counts
// the bytes that went over the wire per file.
export async function serve(dir = pageDir) {
  const sent = new Map();
  const server = createServer(async (req, res) => {
    try {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(dir) || !(await stat(file)).isFile()) throw new Error('not found');
      let body = await readFile(file);
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, { level: 6 });
        headers['Content-Encoding'] = 'gzip';
      }
      sent.set(path.relative(dir, file), body.length);
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, sent, close: () => new Promise((ok) => server.close(ok)) };
}

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function launch() {
  const profile = await mkdtemp(path.join(tmpdir(), 'onepath-chromium-'));
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args, userDataDir: profile, protocolTimeout: 180000,
  });
  const close = async () => { await browser.close(); await rm(profile, { recursive: true, force: true }); };
  return { browser, close };
}

// A page of the game with its driver; `log` keeps the page's console for failure reports.
export async function open(browser, url, viewport = phone) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(`${url}?automation=1&lang=en`, { waitUntil: 'load' });
  await page.waitForFunction('window.onepath && Module.calledRun', { timeout: 120000 });
  return { page, log, ...driver(page) };
}

export function driver(page) {
  const send = async (cmd) => JSON.parse(await page.evaluate((l) => window.onepath.send(l), JSON.stringify(cmd)));
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
  // Polls in real time (the page keeps running and takes touches) until `test(answer)` holds.
  const until = async (cmd, test, seconds = 30) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const a = await send(cmd);
      if (test(a)) return a;
      if (Date.now() > end) throw new Error(`timed out on ${JSON.stringify(cmd)}: ${JSON.stringify(a).slice(0, 400)}`);
      await sleep(100);
    }
  };
  const shown = (a) => a.ok !== false && (a.nodes || []).some((n) => n.visible);
  const gone = (a) => a.ok !== false && !(a.nodes || []).some((n) => n.visible);
  const visible = (p, s) => until({ cmd: 'find', path: p }, shown, s);
  const hidden = (p, s) => until({ cmd: 'find', path: p }, gone, s);
  // The game's logical screen is 750 pixels wide; the page's pixels follow the viewport.
  const toPage = async ([x, y]) => {
    const w = await page.evaluate(() => innerWidth);
    return [(x * w) / 750, (y * w) / 750];
  };
  const centre = (node) => [node.rect[0] + node.rect[2] / 2, node.rect[1] + node.rect[3] / 2];
  const tapNode = async (node) => {
    const [x, y] = await toPage(centre(node));
    await page.touchscreen.tap(x, y);
  };
  // A finger tap on the first visible node of `p`, once there is one.
  const tap = async (p) => tapNode((await visible(p, 10)).nodes.find((n) => n.visible));
  // A tap when `p` shows now; says whether it did.
  const tapIfShown = async (p) => {
    const node = ((await send({ cmd: 'find', path: p })).nodes || []).find((n) => n.visible);
    if (node) await tapNode(node);
    return !!node;
  };
  // The finger pressed on the first point, drawn through the others, lifted on the last.
  const drag = async (points) => {
    const pts = await Promise.all(points.map(toPage));
    await page.touchscreen.touchStart(...pts[0]);
    for (let i = 1; i < pts.length; ++i) {
      const [ax, ay] = pts[i - 1], [bx, by] = pts[i];
      for (let s = 1; s <= 4; ++s) {
        await page.touchscreen.touchMove(ax + ((bx - ax) * s) / 4, ay + ((by - ay) * s) / 4);
        await sleep(16);
      }
    }
    await page.touchscreen.touchEnd();
  };
  const pref = async (key) => {
    const p = (await send({ cmd: 'prefs' })).prefs || {};
    const v = p[key];
    return v && typeof v === 'object' && 'value' in v ? v.value : v;
  };
  const number = (a, key) => Number(a.prefs?.[key]?.value ?? a.prefs?.[key]);
  // The first of `paths` with a visible node, or null.
  const firstShown = async (paths) => {
    for (const p of paths) if (shown(await send({ cmd: 'find', path: p }))) return p;
    return null;
  };
  // Taps until the screen behind `button` has gone: a button answers once its opening has played.
  const tapUntilGone = async (button, screen, seconds = 15) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (gone(await send({ cmd: 'find', path: screen }))) return;
      await tapIfShown(button);
      await sleep(400);
    }
    throw new Error(`${screen} stayed open`);
  };
  // The cells' nodes once the board has slid in and stands still.
  const settledCells = async (ids) => {
    let last = '';
    for (let i = 0; i < 100; ++i) {
      const nodes = [];
      for (const id of ids) nodes.push((await send({ cmd: 'find', path: `**/BlockParent/${id}` })).nodes?.[0]);
      const key = JSON.stringify(nodes.map((n) => n && n.rect));
      if (nodes.every((n) => n && n.visible) && key === last) return nodes;
      last = key;
      await sleep(150);
    }
    throw new Error('the board never settled');
  };
  // A new player's way to the first board: the welcome gift claimed, the first visit walked.
  const throughFirstVisit = async () => {
    await visible('**/FirstGuidancePanel60/@closeBtn', 60);
    await tapUntilGone('**/FirstGuidancePanel60/@closeBtn', '**/FirstGuidancePanel60');
    await visible('**/TitlePanel60/FirstGuidance', 10);
    await tap('**/TitlePanel60/@moneyBtn');
    await visible('**/DiamondPanel60', 10);
    await sleep(1000);
    for (let i = 0; i < 4; ++i) {
      await tap(`**/DiamondPanel60/Content/Guide/Step${i}/Next`);
      await sleep(400);
    }
    await hidden('**/DiamondPanel60', 10);
  };
  // The settlement's payout without an ad, whichever layout it shows.
  const settlementPayout = () => firstShown(['**/SettlementPanel60/@doubleNoADBtn', '**/SettlementPanel60/@claimBtn',
    '**/SettlementPanel60/@doubleNoADBtn2', '**/SettlementPanel60/@getBtn2']);
  return { send, until, visible, hidden, tap, drag, centre, pref, number, sleep, toPage, firstShown, tapUntilGone,
    settledCells, throughFirstVisit, settlementPayout };
}

// The stored solution of a shipped level: from the start cell (the last of "blockIndex") to the end.
export async function solution(level) {
  const file = path.join(root, `assets/StreamingAssets/Map/level${level}.json`);
  const j = JSON.parse(await readFile(file, 'utf8'));
  return [...j.blockIndex].reverse().concat(j.destIndex);
}
