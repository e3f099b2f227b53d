// The garage in the page: coins won by the bot buy a look, and the look is still owned and worn
// when the page is opened again (the same store, kept in IndexedDB).
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { PHONE, startSession, waitForHook, hook } = require("./browser.js");

// Waits until no write-back to IndexedDB is running or asked for.
async function saved(page) {
  await page.waitForFunction(() => window.Module.velomireSync && !window.Module.velomireSync.running,
                             { timeout: 10000 });
}

// A tap at fractions of the canvas from its top-left corner, as a finger on the glass.
async function tapCanvas(page, fx, fy) {
  const b = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  await page.touchscreen.tap(b.left + b.width * fx, b.top + b.height * fy);
}

describe("the garage in the page", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("buys a look with coins the bot won and keeps it worn across a visit", async () => {
    const page = await session.open("autoplay=smart&levels=1&seed=1&fast=1", PHONE);
    await waitForHook(page, "velomire_bot_state", (v) => v >= 2, 120000);
    assert.equal(await hook(page, "velomire_bot_state"), 2, "the bot in the page got stuck");
    await saved(page);

    // The bot's game has ended; the next visit plays on with what it won.
    await page.goto(session.site.url, { waitUntil: "load" });
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    const won = await hook(page, "velomire_coins");
    assert.ok(won >= 300, `the bot won only ${won} coins`);
    assert.equal(await hook(page, "velomire_garage_state"), 0, "closed, nothing owned");
    // The garage button beside the gear, then the first tyre's card (300 coins).
    await tapCanvas(page, 0.324, 0.06);
    await waitForHook(page, "velomire_garage_state", (v) => v === 1, 5000);
    await tapCanvas(page, 0.211, 0.495);
    await waitForHook(page, "velomire_garage_state", (v) => v === 1011, 5000);
    assert.equal(await hook(page, "velomire_coins"), won - 300);
    assert.equal(await hook(page, "velomire_flow_state"), 0, "the garage started no race");
    await saved(page);

    await page.goto(session.site.url, { waitUntil: "load" });
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    assert.equal(await hook(page, "velomire_garage_state"), 1010, "owned and worn after the visit");
    assert.equal(await hook(page, "velomire_coins"), won - 300);
    await page.close();
  });
});
