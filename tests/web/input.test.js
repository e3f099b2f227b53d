// Playing with a finger on a phone, with the mouse on a desktop, and with the keyboard: a tap
// (or Space) starts the countdown, dragging up (or holding Up) grows the wheel.
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { PHONE, startSession, waitForHook, hook } = require("./browser.js");

const DESKTOP = { width: 800, height: 900, deviceScaleFactor: 1 };

// A finger (through the page's touch events) or the mouse, pressing, moving and lifting.
const pointers = {
  touch: {
    viewport: PHONE,
    down: (page, x, y) => page.touchscreen.touchStart(x, y),
    move: (page, x, y) => page.touchscreen.touchMove(x, y),
    up: (page) => page.touchscreen.touchEnd(),
  },
  mouse: {
    viewport: DESKTOP,
    down: async (page, x, y) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
    },
    move: (page, x, y) => page.mouse.move(x, y),
    up: (page) => page.mouse.up(),
  },
};

async function canvasCentre(page) {
  return page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { x: b.left + b.width / 2, top: b.top, height: b.height };
  });
}

// Drags from `at` in screen direction `sign` (-1 up) until the wheel's scale passes `test`.
async function drag(page, pointer, at, sign, test) {
  // From near one edge towards the other, so the whole drag stays on the canvas.
  let y = at.top + at.height * (sign > 0 ? 0.2 : 0.9);
  await pointer.down(page, at.x, y);
  // Steps of unequal length, as a finger makes: the touchpad reads a repeated step as none.
  let scale = null;
  for (let step = 1; step <= 40; ++step) {
    y += sign * at.height * (0.006 + 0.0004 * step);
    await pointer.move(page, at.x, y);
    await new Promise((resolve) => setTimeout(resolve, 40));
    scale = await hook(page, "velomire_wheel_scale");
    if (test(scale)) break;
  }
  await pointer.up(page);
  return scale;
}

describe("playing in the page", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  for (const [name, pointer] of Object.entries(pointers)) {
    it(`starts the countdown on a ${name} tap and grows the wheel on a ${name} drag up`, async () => {
      const page = await session.open("", pointer.viewport);
      await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
      assert.equal(await hook(page, "velomire_flow_state"), 0);
      const at = await canvasCentre(page);

      await pointer.down(page, at.x, at.top + at.height * 0.6);
      await pointer.up(page);
      await waitForHook(page, "velomire_flow_state", (v) => v === 1, 5000);
      await waitForHook(page, "velomire_flow_state", (v) => v === 2, 10000);
      const before = await waitForHook(page, "velomire_wheel_scale", (v) => v > 0);

      // The wheel starts at its largest: down shrinks it first, then up grows it again.
      const small = await drag(page, pointer, at, +1, (v) => v < before - 0.25);
      const grown = await drag(page, pointer, at, -1, (v) => v > small + 0.2);
      assert.ok(grown > small + 0.2, `the wheel went from ${small} to only ${grown}`);
      await page.close();
    });
  }

  it("starts on Space, shrinks and grows the wheel on held Down and Up, and keeps playing on Escape", async () => {
    const page = await session.open("", DESKTOP);
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    await page.focus("#canvas");
    await page.keyboard.press("Space");
    await waitForHook(page, "velomire_flow_state", (v) => v === 2, 10000);
    const before = await waitForHook(page, "velomire_wheel_scale", (v) => v > 0);
    const hold = async (key, ms) => {
      await page.keyboard.down(key);
      await new Promise((resolve) => setTimeout(resolve, ms));
      await page.keyboard.up(key);
      await new Promise((resolve) => setTimeout(resolve, 300));
      return hook(page, "velomire_wheel_scale");
    };
    const small = await hold("ArrowDown", 900);
    assert.ok(small < before - 0.25, `held Down took the wheel from ${before} only to ${small}`);
    const grown = await hold("ArrowUp", 900);
    assert.ok(grown > small + 0.25, `held Up took the wheel from ${small} only to ${grown}`);
    // A page is left by the browser's own back or close: Escape with nothing open changes nothing.
    const frames = await hook(page, "velomire_frames_drawn");
    await page.keyboard.press("Escape");
    await waitForHook(page, "velomire_frames_drawn", (v) => v > frames + 30, 5000);
    assert.equal(await hook(page, "velomire_flow_state"), 2);
    await page.close();
  });
});
