// The page on a phone's edges: held on its side, under a notch, touched beside the game, added to
// a home screen, and loading over a slow link.
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { PHONE, startSession, waitForHook, hook } = require("./browser.js");

const SIDEWAYS = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const TOUCH_DESKTOP = { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true };

async function turnScreen(page) {
  return page.evaluate(() => {
    const turn = document.getElementById("turn");
    if (!turn) return { shown: false, text: "" };
    const box = turn.getBoundingClientRect();
    const covers = box.width >= innerWidth && box.height >= innerHeight;
    return { shown: getComputedStyle(turn).display !== "none" && covers, text: turn.textContent.trim() };
  });
}

describe("the page on a phone", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  const holds = [
    ["a phone on its side", SIDEWAYS, true],
    ["a phone upright", PHONE, false],
    ["a wide window with a touch screen", TOUCH_DESKTOP, false],
  ];
  for (const [what, viewport, asks] of holds) {
    it(`${asks ? "asks" : "does not ask"} to turn ${what}`, async () => {
      const page = await session.open("", viewport);
      await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
      const turn = await turnScreen(page);
      assert.equal(turn.shown, asks, `turn screen shown: ${turn.shown}`);
      if (asks) assert.match(turn.text, /Turn your phone upright to play/);
      await page.close();
    });
  }

  it("holds the race behind the turn screen while the phone is on its side, and goes on upright", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.6);
    await waitForHook(page, "velomire_flow_state", (v) => v === 2, 15000);
    const settle = () => new Promise((resolve) => setTimeout(resolve, 400));
    const framesOver = async (ms) => {
      const from = await hook(page, "velomire_frames_drawn");
      await new Promise((resolve) => setTimeout(resolve, ms));
      return (await hook(page, "velomire_frames_drawn")) - from;
    };
    assert.ok((await framesOver(500)) > 10, "the race runs upright");

    await page.setViewport(SIDEWAYS);
    await settle();
    assert.equal((await turnScreen(page)).shown, true);
    assert.equal(await framesOver(800), 0, "the race went on behind the turn screen");
    assert.equal(await hook(page, "velomire_flow_state"), 2, "turning ended the race");

    await page.setViewport(PHONE);
    await settle();
    assert.equal((await turnScreen(page)).shown, false);
    assert.ok((await framesOver(500)) > 10, "the race did not go on once upright");
    assert.equal(await hook(page, "velomire_flow_state"), 2);
    await page.close();
  });

  it("keeps the game clear of the notch and the home bar", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    const box = await page.waitForFunction(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return b.top > 0 && { top: b.top, bottom: b.bottom, left: b.left, right: b.right };
    }, { timeout: 5000 }).then((h) => h.jsonValue());
    assert.deepEqual(box, { top: 47, bottom: PHONE.height - 34, left: 0, right: PHONE.width });
    await page.close();
  });

  it("takes a drag that starts beside the game", async () => {
    const page = await session.open("", TOUCH_DESKTOP);
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    const box = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById("canvas").getBoundingClientRect())));
    assert.ok(box.left > 200, "the stage fills the window: no room beside it");
    await page.touchscreen.tap(box.left + box.width / 2, box.top + box.height * 0.6);
    await waitForHook(page, "velomire_flow_state", (v) => v === 2, 15000);
    const before = await waitForHook(page, "velomire_wheel_scale", (v) => v > 0);

    // Down the left margin: the wheel shrinks.
    const x = box.left / 2;
    let y = box.height * 0.2;
    await page.touchscreen.touchStart(x, y);
    let scale = before;
    for (let step = 1; step <= 40 && scale > before - 0.25; ++step) {
      y += box.height * (0.006 + 0.0004 * step);
      await page.touchscreen.touchMove(x, y);
      await new Promise((resolve) => setTimeout(resolve, 40));
      scale = await hook(page, "velomire_wheel_scale");
    }
    await page.touchscreen.touchEnd();
    assert.ok(scale < before - 0.25, `the wheel went from ${before} only to ${scale}`);
    await page.close();
  });

  it("can be installed, with PNG icons whose maskable art sits inside the safe circle", async () => {
    // Not in a private window, where nothing installs.
    const page = await session.browser.newPage();
    await page.setViewport(PHONE);
    await page.goto(session.site.url, { waitUntil: "load" });
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);

    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const apple = document.querySelector("link[rel=apple-touch-icon]").href;
      const list = manifest.icons.filter((i) => i.type === "image/png").map((i) => ({ ...i, href: new URL(i.src, location.href).href }));
      list.push({ src: "apple-touch-icon", sizes: "180x180", purpose: "apple", href: apple });
      const out = [];
      for (const icon of list) {
        const image = new Image();
        image.src = icon.href;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
        // Dark pixels (the tyres) inside and outside the circle of 40 % of the width.
        let inside = 0;
        let outside = 0;
        let clear = 0;
        const half = canvas.width / 2;
        for (let y = 0; y < canvas.height; ++y) {
          for (let x = 0; x < canvas.width; ++x) {
            const i = 4 * (y * canvas.width + x);
            if (pixels[i + 3] < 250) ++clear;
            if (pixels[i] + pixels[i + 1] + pixels[i + 2] >= 150) continue;
            if (Math.hypot(x + 0.5 - half, y + 0.5 - half) <= 0.4 * canvas.width) ++inside;
            else ++outside;
          }
        }
        const contentType = (await fetch(icon.href)).headers.get("Content-Type");
        out.push({ ...icon, contentType, width: image.naturalWidth, height: image.naturalHeight, inside, outside, clear });
      }
      return out;
    });
    const sizes = (purpose) => icons.filter((i) => i.purpose.split(" ").includes(purpose)).map((i) => `${i.width}x${i.height}`);
    assert.deepEqual(sizes("any").sort(), ["192x192", "512x512"]);
    assert.deepEqual(sizes("maskable"), ["512x512"]);
    assert.deepEqual(sizes("apple"), ["180x180"]);
    for (const icon of icons) {
      assert.equal(icon.contentType, "image/png", icon.src);
      assert.equal(`${icon.width}x${icon.height}`, icon.sizes, icon.src);
    }
    for (const icon of icons.filter((i) => i.purpose === "maskable" || i.purpose === "apple")) {
      assert.ok(icon.inside > 0, `${icon.src} shows no wheel`);
      assert.equal(icon.outside, 0, `${icon.src} has wheel pixels a round mask cuts off`);
      assert.equal(icon.clear, 0, `${icon.src} has see-through pixels a mask would show`);
    }
    await page.close();
  });

  it("fills the loading bar only as the game's code arrives, not with the data file alone", async () => {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(PHONE);
    await page.setRequestInterception(true);
    let releaseCode = null;
    const dataIn = new Promise((resolve) => {
      page.on("requestfinished", (request) => {
        if (request.url().endsWith("/index.data")) resolve();
      });
    });
    page.on("request", (request) => {
      if (request.url().endsWith("/index.wasm")) releaseCode = () => request.continue();
      else request.continue();
    });
    await page.goto(session.site.url, { waitUntil: "load" });
    await dataIn;
    // The data file's "in" has been reported; the code is still held back.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const width = () => page.evaluate(() => parseFloat(document.getElementById("fill").style.width) || 0);
    const held = await width();
    assert.ok(releaseCode, "the page never asked for its code");
    assert.ok(held < 50, `the bar shows ${held} % with the code not yet in`);
    releaseCode();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    assert.equal(await width(), 100);
    await context.close();
  });
});
