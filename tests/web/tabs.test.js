// One writer for the player's data, however many tabs are open: a second tab waits on a clear
// screen until the player moves the game to it, and no tab ever writes older data over newer.
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { startSession, waitForHook, hook } = require("./browser.js");

// The desktop's screen shape, on which the smart bot with seed 1 wins level 1 (see autoplay.test.js).
const DESKTOP_SHAPE = { width: 540, height: 960, deviceScaleFactor: 1 };
const WIN_LEVEL_1 = "autoplay=smart&levels=1&seed=1&fast=1";

async function botLine(page, result = "win") {
  await waitForHook(page, "velomire_bot_state", (v) => v >= 2, 120000);
  const log = await page.$eval("#log", (e) => e.textContent);
  const lines = log.split("\n").filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
  assert.equal(lines.length, 1);
  if (result) assert.equal(lines[0].result, result, "the bot did not win level 1");
  return lines[0];
}

async function elsewhereShown(page, timeout = 15000) {
  await page.waitForFunction(() => {
    const screen = document.getElementById("elsewhere");
    return screen && getComputedStyle(screen).display !== "none";
  }, { timeout });
  return page.$eval("#elsewhere", (e) => e.textContent);
}

// A tab in the background draws no frames: each tab is brought to the front to be looked at.
async function progress(page) {
  await page.bringToFront();
  await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
  return { caption: await hook(page, "velomire_level_caption", "string"), coins: await hook(page, "velomire_coins") };
}

describe("the page in several tabs", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("lets a second tab take the game over with the first tab's progress, and loses none of it", async () => {
    const context = await session.browser.createBrowserContext();
    const first = await session.open(WIN_LEVEL_1, DESKTOP_SHAPE, context);
    await waitForHook(first, "velomire_running", (v) => v === 1);
    // Opened while the first tab plays: it waits, without the game and without the player's data.
    const second = await session.open("", DESKTOP_SHAPE, context);
    assert.match(await elsewhereShown(second), /Velomire is open in another tab/);
    assert.notEqual(await hook(second, "velomire_running"), 1, "the second tab started a game of its own");

    await first.bringToFront();
    const won = await botLine(first);
    await second.bringToFront();
    await second.click("#play-here");
    // The first tab saves, steps aside and says where the game went.
    assert.match(await elsewhereShown(first), /Velomire is open in another tab/);
    assert.deepEqual(await progress(second), { caption: "LEVEL 2", coins: won.coins_total });

    // And back: the first tab's button reloads it, and it takes the game back with the same data,
    // on which its bot plays level 2.
    await first.bringToFront();
    const reloaded = first.waitForNavigation({ waitUntil: "load" });
    await first.click("#play-here");
    await reloaded;
    const next = await botLine(first, null);
    assert.equal(next.level, 2);
    assert.ok(next.coins_total >= won.coins_total, `coins ${next.coins_total} after ${won.coins_total}`);
    assert.match(await elsewhereShown(second), /Velomire is open in another tab/);

    // Closing the tab that gave the game away writes nothing old over it.
    await second.close();
    await first.close();
    const later = await session.open("", DESKTOP_SHAPE, context);
    assert.deepEqual(await progress(later),
                     { caption: next.result === "win" ? "LEVEL 3" : "LEVEL 2", coins: next.coins_total });
    await context.close();
  });

  it("takes the game from a tab that does not answer, which then writes nothing", async () => {
    const context = await session.browser.createBrowserContext();
    const first = await session.open(WIN_LEVEL_1, DESKTOP_SHAPE, context);
    const won = await botLine(first);
    await first.waitForFunction(() => !window.Module.velomireSync.running, { timeout: 10000 });
    const second = await session.open("", DESKTOP_SHAPE, context);
    await elsewhereShown(second);
    // The first tab stops answering, as a tab the browser has frozen does.
    const frozen = await first.createCDPSession();
    await frozen.send("Page.setWebLifecycleState", { state: "frozen" });
    await second.click("#play-here");
    assert.deepEqual(await progress(second), { caption: "LEVEL 2", coins: won.coins_total });

    // The first tab wakes: it knows it lost the game and keeps out of the data.
    await frozen.send("Page.setWebLifecycleState", { state: "active" });
    assert.match(await elsewhereShown(first), /Velomire is open in another tab/);
    assert.equal(await first.evaluate(() => window.velomireLifecycle.requestSave(true)), "skipped");
    await first.close();
    await second.close();
    const later = await session.open("", DESKTOP_SHAPE, context);
    assert.deepEqual(await progress(later), { caption: "LEVEL 2", coins: won.coins_total });
    await context.close();
  });

  it("reloads newer data instead of writing over it, even where tabs cannot share a lock", async () => {
    const context = await session.browser.createBrowserContext();
    const noLocks = (page) => page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });
    });
    const stale = await session.open("", DESKTOP_SHAPE, context, noLocks);
    assert.deepEqual(await progress(stale), { caption: "LEVEL 1", coins: 0 });
    const winner = await session.open(WIN_LEVEL_1, DESKTOP_SHAPE, context, noLocks);
    await winner.bringToFront();
    const won = await botLine(winner);
    await winner.waitForFunction(() => !window.Module.velomireSync.running, { timeout: 10000 });

    // The tab that loaded before the win writes back: it finds the newer version and reloads.
    await stale.bringToFront();
    const reloaded = stale.waitForNavigation({ timeout: 15000 });
    assert.equal(await stale.evaluate(() => window.velomireLifecycle.requestSave(true)), "refused");
    await reloaded;
    assert.deepEqual(await progress(stale), { caption: "LEVEL 2", coins: won.coins_total });
    await stale.close();
    await winner.close();
    const later = await session.open("", DESKTOP_SHAPE, context);
    assert.deepEqual(await progress(later), { caption: "LEVEL 2", coins: won.coins_total });
    await context.close();
  });
});
