// What the player was told is kept, is kept: a result's coins and level are in the browser's
// storage before its screen shows, whether the page is closed or the browser killed right after;
// a storage that refuses writes is said so on the page, and the game plays on and tries again.
"use strict";

const assert = require("node:assert/strict");
const { once } = require("node:events");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");
const { BUILD, launch, startSession, waitForHook, hook } = require("./browser.js");
const { serve } = require("../../web/serve.js");

// The desktop's screen shape (small, to draw quickly), on which the smart bot with seed 1 wins
// level 1 (see autoplay.test.js). The bot plays on the page's own clock, as a player does, so its
// result screen stays up for a while; two levels, so the game does not end after the first.
const DESKTOP_SHAPE = { width: 270, height: 480, deviceScaleFactor: 1 };
const WIN_THEN_WAIT = "autoplay=smart&levels=2&seed=1";

// Resolves with the bot's first result line, called from the console event itself so that what
// `then` does happens as soon as the line is out.
function firstResult(page, then) {
  return new Promise((resolve) => {
    const listen = (message) => {
      const text = message.text();
      if (!text.startsWith("{")) return;
      page.off("console", listen);
      const line = JSON.parse(text);
      resolve(Promise.resolve(then(line)).then(() => line));
    };
    page.on("console", listen);
  });
}

async function progress(page) {
  await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
  return { caption: await hook(page, "velomire_level_caption", "string"), coins: await hook(page, "velomire_coins") };
}

describe("what a result keeps", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("keeps the won level when the page is closed the moment the result is out", async () => {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(DESKTOP_SHAPE);
    const closed = firstResult(page, () => page.close());
    await page.goto(session.site.url + "?" + WIN_THEN_WAIT, { waitUntil: "load" });
    const line = await closed;
    assert.equal(line.result, "win", "the bot did not win level 1");
    const next = await session.open("", DESKTOP_SHAPE, context);
    assert.deepEqual(await progress(next), { caption: "LEVEL 2", coins: line.coins_total });
    await context.close();
  });

  it("keeps the coins when the browser is killed the moment the result is out", async () => {
    const site = await serve({ root: BUILD });
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velomire-kept-profile-"));
    try {
      const killed = await launch({ profile });
      const page = await killed.browser.newPage();
      await page.setViewport(DESKTOP_SHAPE);
      const line = firstResult(page, () => process.kill(killed.browser.process().pid, "SIGKILL"));
      page.goto(site.url + "?" + WIN_THEN_WAIT).catch(() => {});
      const result = await line;
      assert.ok(result.coins_total > 0, "the bot won no coins");
      const browserProcess = killed.browser.process();
      if (browserProcess.exitCode === null && browserProcess.signalCode === null) await once(browserProcess, "exit");

      const again = await launch({ profile });
      try {
        const next = await again.browser.newPage();
        await next.setViewport(DESKTOP_SHAPE);
        await next.goto(site.url, { waitUntil: "load" });
        assert.deepEqual(await progress(next), { caption: "LEVEL 2", coins: result.coins_total });
      } finally {
        await again.close();
      }
    } finally {
      await new Promise((resolve) => site.server.close(resolve));
      site.server.closeAllConnections && site.server.closeAllConnections();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  it("says on the page when the storage refuses a write, plays on, and saves once it can", async () => {
    const context = await session.browser.createBrowserContext();
    // A full storage: every write is refused until the test lets them through.
    const full = (page) => page.evaluateOnNewDocument(() => {
      window.velomireStorageFull = true;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.velomireStorageFull) throw new DOMException("the quota is used up", "QuotaExceededError");
        return put.apply(this, args);
      };
    });
    const page = await session.open("", DESKTOP_SHAPE, context, full);
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    // As after any change the game writes down.
    await page.evaluate(() => window.velomireLifecycle.requestSave(true));
    await page.waitForFunction(() => {
      const line = document.getElementById("save-problem");
      return line && getComputedStyle(line).display !== "none";
    }, { timeout: 10000 });
    assert.match(await page.$eval("#save-problem", (e) => e.textContent), /could not be saved.*QuotaExceededError/);
    assert.equal(page.consoleLines.filter((l) => /could not save progress/.test(l)).length, 1,
                 "the console should have one line for the failing storage");
    const frames = await hook(page, "velomire_frames_drawn");
    await waitForHook(page, "velomire_frames_drawn", (v) => v > frames + 10, 10000);

    await page.evaluate(() => {
      window.velomireStorageFull = false;
    });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("save-problem")).display === "none",
                               { timeout: 15000 });
    assert.ok(page.consoleLines.some((l) => /saved to the browser's storage again/.test(l)));
    const stored = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onsuccess = () => {
        const request = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      };
      open.onerror = () => reject(open.error);
    }));
    assert.ok(stored.includes("/data/velomire.db"), `stored: ${stored}`);
    await context.close();
  });
});
