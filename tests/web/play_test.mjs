// A new player in a phone browser: headless Chromium in a 390 x 844 touch viewport loads the page,
// goes through consent, the welcome gift and the first-visit tutorial, solves level 1 with the
// finger, is paid at the settlement, reloads, and finds the balance and the level kept.
//
//   node tests/web/play_test.mjs          (after scripts/web; ONEPATH_SCREENSHOTS=DIR keeps the shots)
import assert from 'node:assert/strict';
import { readFile, mkdir, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { root, serve, launch, open } from './browser.mjs';

const shots = process.env.ONEPATH_SCREENSHOTS || (await mkdtemp(path.join(tmpdir(), 'onepath-web-shots-')));
await mkdir(shots, { recursive: true });

// The stored solution of level 1: from the start cell (the last of "blockIndex") to the end.
const level = JSON.parse(await readFile(path.join(root, 'assets/StreamingAssets/Map/level1.json'), 'utf8'));
const solution = [...level.blockIndex].reverse().concat(level.destIndex);

const server = await serve();
const { browser, close } = await launch();
let g;
const step = async (what, fn) => {
  const t0 = Date.now();
  await fn();
  console.log(`web: ${what} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
};
// The first visible node of the first path that has one.
const firstShown = async (paths) => {
  for (const p of paths) {
    const a = await g.send({ cmd: 'find', path: p });
    if ((a.nodes || []).some((n) => n.visible)) return p;
  }
  return null;
};
// Taps until the screen behind `button` has gone: a button answers once its opening has played.
const tapUntilGone = async (button, screen, seconds = 15) => {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if ((await g.send({ cmd: 'find', path: screen })).nodes?.every((n) => !n.visible) ?? true) return;
    if (await firstShown([button])) await g.tap(button);
    await g.sleep(400);
  }
  assert.fail(`${screen} stayed open`);
};
// Cells stand still once the board has slid in.
const settledCells = async (ids) => {
  let last = '';
  for (let i = 0; i < 100; ++i) {
    const nodes = [];
    for (const id of ids) nodes.push((await g.send({ cmd: 'find', path: `**/BlockParent/${id}` })).nodes?.[0]);
    const key = JSON.stringify(nodes.map((n) => n && n.rect));
    if (nodes.every((n) => n && n.visible) && key === last) return nodes;
    last = key;
    await g.sleep(150);
  }
  assert.fail('the board never settled');
};

try {
  await step('first visit loaded', async () => { g = await open(browser, server.url); });

  await step('consent', async () => {
    const state = await g.send({ cmd: 'state' });
    if (state.currentPanel === 'LoadPanel60') {
      const line = await g.send({ cmd: 'find', path: '**/LoadPanel60/@firstAgreement' });
      assert.equal(line.nodes?.[0]?.active, true, 'a new player is shown the consent line');
    }
    await g.until({ cmd: 'prefs' }, (a) => a.prefs && JSON.stringify(a.prefs.AlreadyAgreement ?? '').includes('1'), 60);
  });

  await step('welcome gift', async () => {
    await g.visible('**/FirstGuidancePanel60/@closeBtn', 60);
    assert.equal(await g.pref('MoneyCount'), 0, 'nothing is paid before the claim');
    await tapUntilGone('**/FirstGuidancePanel60/@closeBtn', '**/FirstGuidancePanel60');
    await g.until({ cmd: 'prefs' }, (a) => Number(a.prefs?.MoneyCount?.value ?? a.prefs?.MoneyCount) === 8000, 10);
  });

  await step('first-visit tutorial', async () => {
    await g.visible('**/TitlePanel60/FirstGuidance', 10);
    await g.tap('**/TitlePanel60/@moneyBtn');
    await g.visible('**/DiamondPanel60', 10);
    await g.sleep(1000);
    for (let i = 0; i < 4; ++i) {
      await g.tap(`**/DiamondPanel60/Content/Guide/Step${i}/Next`);
      await g.sleep(400);
    }
    await g.hidden('**/DiamondPanel60', 10);
    assert.equal(Number(await g.pref('FirstGreenGift')), 1, 'the first visit is over');
  });

  let paid = 0;
  await step('level 1 solved with the finger', async () => {
    const cells = await settledCells(solution);
    await g.page.screenshot({ path: path.join(shots, 'board.png') });
    await g.drag(cells.map(g.centre));
    await g.visible('**/SettlementPanel60', 20);
    await g.sleep(1500);
    await g.page.screenshot({ path: path.join(shots, 'settlement.png') });
  });

  await step('paid at the settlement', async () => {
    const before = Number(await g.pref('MoneyCount'));
    const button = await firstShown(['**/SettlementPanel60/@doubleNoADBtn', '**/SettlementPanel60/@claimBtn',
      '**/SettlementPanel60/@doubleNoADBtn2', '**/SettlementPanel60/@getBtn2']);
    assert.ok(button, 'the settlement offers a payout without an ad');
    await tapUntilGone(button, '**/SettlementPanel60', 20);
    const a = await g.until({ cmd: 'prefs' }, (p) => Number(p.prefs?.MoneyCount?.value ?? p.prefs?.MoneyCount) > before, 10);
    paid = Number(a.prefs.MoneyCount?.value ?? a.prefs.MoneyCount);
    // Written to the browser's store before the page goes.
    await g.page.waitForFunction('Module.onepathSaved()', { timeout: 10000 });
    await g.sleep(300);
    await g.page.waitForFunction('Module.onepathSaved()', { timeout: 10000 });
  });

  await step('reloaded: balance and level kept', async () => {
    await g.page.close();
    g = await open(browser, server.url);
    await g.visible('**/BlockParent/*', 60);
    assert.equal(Number(await g.pref('MoneyCount')), paid, 'the balance survives a reload');
    const state = await g.send({ cmd: 'state' });
    assert.equal(state.levelIndex, 2, 'the next level is kept');
  });
  console.log(`web: browser test passed (screenshots in ${shots})`);
} catch (e) {
  console.error(`web: browser test FAILED: ${e.message}`);
  if (g) {
    console.error(g.log.slice(-40).join('\n'));
    await g.page.screenshot({ path: path.join(shots, 'failure.png') }).catch(() => {});
    console.error(`web: page at the failure: ${path.join(shots, 'failure.png')}`);
  }
  process.exitCode = 1;
} finally {
  await close();
  await server.close();
}
