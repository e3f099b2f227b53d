// Leaving the page and coming back with the browser's Back button: the page waits in the
// back/forward cache and the game goes on where it was.
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { PHONE, startSession, waitForHook, hook } = require("./browser.js");

describe("back and forward", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("resumes the game when the page comes back from the back/forward cache", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    await page.evaluate(() => {
      window.velomireShows = [];
      window.addEventListener("pageshow", (event) => window.velomireShows.push(event.persisted));
    });
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 5);

    await page.goto(session.site.url + "icon.svg", { waitUntil: "load" });
    await page.goBack({ waitUntil: "load" });
    assert.deepEqual(await page.evaluate(() => window.velomireShows), [true], "the page did not come from the cache");
    const back = await hook(page, "velomire_frames_drawn");
    await waitForHook(page, "velomire_frames_drawn", (v) => v > back + 10, 10000);

    // A tap on the start screen starts the countdown, as before the page was left.
    assert.equal(await hook(page, "velomire_flow_state"), 0);
    await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.8);
    await waitForHook(page, "velomire_flow_state", (v) => v >= 1, 10000);
    await page.close();
  });
});
