// The page as a player meets it: the start screen drawn at phone size, a page that names the
// game, works offline after the first visit, and says clearly what a browser lacks.
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { PHONE, startSession, waitForHook, hook } = require("./browser.js");

// Colours of the picture on screen, sampled on a grid, as "r,g,b" strings rounded to 16 levels.
async function sampledColours(page) {
  const shot = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const colours = [];
    for (let y = 0.02; y < 1; y += 0.04) {
      for (let x = 0.02; x < 1; x += 0.04) {
        const [r, g, b] = context.getImageData(Math.floor(x * image.width), Math.floor(y * image.height), 1, 1).data;
        colours.push({ x, y, rgb: [r, g, b] });
      }
    }
    return colours;
  }, shot);
}

describe("the page", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("draws the start screen, filling a portrait phone at its pixel ratio (at most 2)", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    assert.equal(await hook(page, "velomire_level_caption", "string"), "LEVEL 1");
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 3);

    const layout = await page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const box = canvas.getBoundingClientRect();
      return {
        cssWidth: box.width, cssHeight: box.height, width: canvas.width, height: canvas.height,
        coverGone: document.getElementById("cover").classList.contains("gone"),
      };
    });
    assert.deepEqual([layout.cssWidth, layout.cssHeight], [PHONE.width, PHONE.height]);
    // Drawn at twice the CSS size on a phone of ratio 3: a third of the pixels to fill each frame.
    assert.deepEqual([layout.width, layout.height], [PHONE.width * 2, PHONE.height * 2]);
    assert.ok(layout.coverGone, "the loading cover still hides the game");

    // Drawn, not blank or one flat colour: the world, the riders and the screen's plates.
    const colours = await sampledColours(page);
    const distinct = new Set(colours.map((c) => c.rgb.map((v) => v >> 4).join(",")));
    assert.ok(distinct.size >= 12, `only ${distinct.size} colours on screen`);
    // The caption's plate: dark under the caption, white letters in it. It sits 520 to 700 of
    // the interface's 1080 units across below the top, whatever the phone's height.
    const unitsHigh = (PHONE.height * 1080) / PHONE.width;
    const plate = colours
      .filter((c) => c.y > 520 / unitsHigh && c.y < 700 / unitsHigh && c.x > 0.2 && c.x < 0.8)
      .map((c) => c.rgb);
    assert.ok(plate.some(([r, g, b]) => r + g + b < 200), "no dark plate under the level caption");
    await page.close();
  });

  it("keeps the game's aspect on a wide desktop window", async () => {
    const page = await session.open("", { width: 1280, height: 720, deviceScaleFactor: 1 });
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    const box = await page.evaluate(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return { width: b.width, height: b.height, left: b.left };
    });
    assert.equal(box.height, 720);
    assert.ok(Math.abs(box.width / box.height - 9 / 16) < 0.01, `aspect ${box.width}x${box.height}`);
    assert.ok(box.left > 400, "the stage is not centred");
    await page.close();
  });

  it("names the game and can be added to a home screen", async () => {
    const page = await session.open();
    const head = await page.evaluate(async () => ({
      title: document.title,
      icon: document.querySelector("link[rel=icon]").href,
      manifest: await (await fetch(document.querySelector("link[rel=manifest]").href)).json(),
      iconStatus: (await fetch(document.querySelector("link[rel=icon]").href)).status,
      emscriptenFrame: !!document.querySelector("#output, .emscripten_border, #spinner"),
    }));
    assert.equal(head.title, "Velomire");
    assert.equal(head.iconStatus, 200);
    assert.equal(head.manifest.name, "Velomire");
    assert.equal(head.manifest.display, "fullscreen");
    assert.equal(head.manifest.orientation, "portrait");
    assert.ok(head.manifest.icons.length > 0);
    assert.equal(head.emscriptenFrame, false);
    await page.close();
  });

  it("starts without a network after the first visit", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      // Installed means every file is kept.
      for (let i = 0; i < 200 && !(await caches.match("index.wasm")); ++i) await new Promise((r) => setTimeout(r, 50));
    });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    await page.setOfflineMode(false);
    await page.close();
  });

  const missing = [
    ["WebAssembly", () => { delete window.WebAssembly; }, /needs a browser with WebAssembly/],
    ["WebGL", () => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
      };
    }, /needs WebGL/],
  ];
  for (const [what, takeAway, message] of missing) {
    it(`says so when the browser has no ${what}`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport(PHONE);
      await page.evaluateOnNewDocument(takeAway);
      await page.goto(session.site.url, { waitUntil: "load" });
      const shown = await page.$eval("#message", (m) => ({ text: m.textContent, visible: m.offsetParent !== null }));
      assert.match(shown.text, message);
      assert.ok(shown.visible, "the message is not visible");
      assert.equal(await page.evaluate(() => typeof window.Module?._main), "undefined", "the game was loaded anyway");
      await page.close();
    });
  }
});
