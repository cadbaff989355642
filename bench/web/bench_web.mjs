// The game in headless Chromium, measured: what the first screen costs to download (gzip, as a
// static host sends it; target under 8 MB), the time from the address to the first screen and,
// for a returning player, to a playable board, and the frame times of the busiest screens (the
// board while the finger draws, the settlement with its rays and multiplier strip), taken around
// each call of the game's frame function.
//
//   scripts/web --bench            (builds first; prints one line per figure and a JSON summary)
import { launch, open, serve, solution } from '../../tests/web/browser.mjs';

const server = await serve();
const { browser, close } = await launch();
const out = {};
const ms = (t) => Math.round(t);

// Frame function times over `seconds` of real time: median, 95th percentile, worst.
async function frames(g, seconds, during = async () => {}) {
  await g.page.evaluate(() => {
    window.onepathFrames = [];
    window.onepathStarts = [];
    let t0 = 0;
    Module.preMainLoop = () => { t0 = performance.now(); window.onepathStarts.push(t0); };
    Module.postMainLoop = () => { window.onepathFrames.push(performance.now() - t0); };
  });
  const end = Date.now() + seconds * 1000;
  await during();
  while (Date.now() < end) await g.sleep(50);
  const t = (await g.page.evaluate(() => window.onepathFrames)).sort((a, b) => a - b);
  const starts = await g.page.evaluate(() => window.onepathStarts);
  const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))] ?? 0;
  // Frames the page showed per second: software WebGL in headless Chromium draws the 1170 x 2532
  // canvas on the processor, so this says more about the machine than the game.
  const fps = starts.length > 1 ? ((starts.length - 1) * 1000) / (starts.at(-1) - starts[0]) : 0;
  return { frames: t.length, medianMs: +at(0.5).toFixed(2), p95Ms: +at(0.95).toFixed(2), worstMs: +(t.at(-1) ?? 0).toFixed(2),
    pageFps: +fps.toFixed(1) };
}

try {
  const t0 = Date.now();
  const g = await open(browser, server.url);
  await g.visible('**/FirstGuidancePanel60/@closeBtn', 60);
  out.firstScreenMs = ms(Date.now() - t0);
  // The files the page needs before its first screen; what it fetches after the start (late/) apart.
  await g.page.waitForFunction('Module.onepathLateDone', { timeout: 60000 });
  out.transferredBytes = Object.fromEntries(server.sent);
  const sum = (late) => [...server.sent].filter(([f]) => f.startsWith('late') === late).reduce((a, [, n]) => a + n, 0);
  out.transferredTotalMB = +(sum(false) / 1e6).toFixed(2);
  out.transferredLaterMB = +(sum(true) / 1e6).toFixed(2);

  await g.throughFirstVisit();
  const cells = await g.settledCells(await solution(1));
  out.boardIdle = await frames(g, 2);
  // The finger draws level 1 slowly across the board and the settlement opens.
  out.boardDrawing = await frames(g, 2, () => g.drag(cells.map(g.centre)));
  await g.visible('**/SettlementPanel60', 20);
  out.settlement = await frames(g, 3);
  await g.tapUntilGone(await g.settlementPayout(), '**/SettlementPanel60', 20);
  await g.page.waitForFunction('Module.onepathSaved()', { timeout: 10000 });
  await g.page.close();

  const t1 = Date.now();
  const again = await open(browser, server.url);
  await again.visible('**/BlockParent/*', 60);
  await again.settledCells([JSON.parse((await again.send({ cmd: 'find', path: '**/BlockParent/*' })).nodes[0].name)]);
  out.returningPlayableBoardMs = ms(Date.now() - t1);

  console.log(`transferred for the first screen: ${out.transferredTotalMB} MB (gzip; target < 8 MB), ` +
    `${out.transferredLaterMB} MB after the start`);
  console.log(`address to first screen (new player): ${out.firstScreenMs} ms`);
  console.log(`address to playable board (returning player): ${out.returningPlayableBoardMs} ms`);
  for (const k of ['boardIdle', 'boardDrawing', 'settlement'])
    console.log(`frame ${k}: median ${out[k].medianMs} ms, p95 ${out[k].p95Ms} ms, worst ${out[k].worstMs} ms ` +
      `(${out[k].frames} frames, page at ${out[k].pageFps} fps)`);
  console.log(JSON.stringify(out));
} finally {
  await close();
  await server.close();
}
