// A new player in a phone browser: headless Chromium in a 390 x 844 touch viewport loads the page,
// goes through consent, the welcome gift and the first-visit tutorial, solves level 1 with the
// finger, is paid at the settlement, reloads, and finds the balance and the level kept.
//
//   node tests/web/play_test.mjs          (after scripts/web; ONEPATH_SCREENSHOTS=DIR keeps the shots)
import assert from 'node:assert/strict';
import { mkdir, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, open, solution } from './browser.mjs';

const shots = process.env.ONEPATH_SCREENSHOTS || (await mkdtemp(path.join(tmpdir(), 'onepath-web-shots-')));
await mkdir(shots, { recursive: true });

const level1 = await solution(1);

const server = await serve();
const { browser, close } = await launch();
let g;
const step = async (what, fn) => {
  const t0 = Date.now();
  await fn();
  console.log(`web: ${what} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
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

  await step('welcome gift and first-visit tutorial', async () => {
    await g.visible('**/FirstGuidancePanel60/@closeBtn', 60);
    assert.equal(await g.pref('MoneyCount'), 0, 'nothing is paid before the claim');
    await g.throughFirstVisit();
    assert.equal(g.number(await g.send({ cmd: 'prefs' }), 'MoneyCount'), 8000, 'the gift pays the starting balance');
    assert.equal(Number(await g.pref('FirstGreenGift')), 1, 'the first visit is over');
  });

  let paid = 0;
  await step('level 1 solved with the finger', async () => {
    const cells = await g.settledCells(level1);
    await g.page.screenshot({ path: path.join(shots, 'board.png') });
    await g.drag(cells.map(g.centre));
    await g.visible('**/SettlementPanel60', 20);
    await g.sleep(1500);
    await g.page.screenshot({ path: path.join(shots, 'settlement.png') });
  });

  await step('paid at the settlement', async () => {
    const before = Number(await g.pref('MoneyCount'));
    const button = await g.settlementPayout();
    assert.ok(button, 'the settlement offers a payout without an ad');
    await g.tapUntilGone(button, '**/SettlementPanel60', 20);
    const a = await g.until({ cmd: 'prefs' }, (p) => g.number(p, 'MoneyCount') > before, 10);
    paid = g.number(a, 'MoneyCount');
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
