// The bot in the page plays the level the desktop's bot plays, with the same outcome, and the
// page keeps the progress in IndexedDB across a reload.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");
const { ROOT, startSession, waitForHook, hook } = require("./browser.js");

function nativeBinary() {
  const binary = process.env.VELOMIRE_BINARY || path.join(ROOT, "build", "app", "velomire");
  if (!fs.existsSync(binary)) throw new Error(`${binary} is missing: build the game first (make build)`);
  return binary;
}

function nativeLines(args) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "velomire-native-"));
  try {
    const out = execFileSync(nativeBinary(), ["--headless", "--data-dir", data, ...args], {
      encoding: "utf8", timeout: 120000,
    });
    return out.trim().split("\n").filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

// The desktop's headless screen is 9:16; the smart bot reads the road the camera shows, and a
// taller phone screen shows more of it, so the comparison runs on a screen of the desktop's shape.
const DESKTOP_SHAPE = { width: 540, height: 960, deviceScaleFactor: 1 };

async function botLines(page) {
  await waitForHook(page, "velomire_bot_state", (v) => v >= 2, 120000);
  assert.equal(await hook(page, "velomire_bot_state"), 2, "the bot in the page got stuck");
  const log = await page.$eval("#log", (e) => e.textContent);
  return log.split("\n").filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
}

// Waits until no write-back to IndexedDB is running or asked for.
async function saved(page) {
  await page.waitForFunction(() => window.Module.velomireSync && !window.Module.velomireSync.running,
                             { timeout: 10000 });
}

describe("the bot in the page", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("finishes level 1 as the desktop build does, and the next visit starts at level 2", async () => {
    const [expected] = nativeLines(["--autoplay", "smart", "--levels", "1", "--seed", "1"]);
    const page = await session.open("autoplay=smart&levels=1&seed=1&fast=1", DESKTOP_SHAPE);
    const consoleSeen = () => page.consoleLines.filter((l) => l.startsWith("{"));
    const [line, ...rest] = await botLines(page);
    assert.equal(rest.length, 0);
    assert.equal(line.level, expected.level);
    assert.equal(line.result, expected.result);
    assert.equal(line.tile, expected.tile);
    assert.ok(Math.abs(line.race_time - expected.race_time) <= 0.01 * expected.race_time,
              `race_time ${line.race_time} in the page, ${expected.race_time} on the desktop`);
    assert.ok(consoleSeen().some((l) => JSON.stringify(JSON.parse(l)) === JSON.stringify(line)),
              "the line did not reach the console");
    const same = JSON.stringify(line) === JSON.stringify(expected);
    console.log(`page:    ${JSON.stringify(line)}\ndesktop: ${JSON.stringify(expected)}\n` +
                `the lines are ${same ? "identical" : "not identical"}`);

    assert.equal(expected.result, "win", "the desktop's bot did not win level 1, so level 2 cannot follow");
    await saved(page);
    await page.goto(session.site.url, { waitUntil: "load" });
    await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1);
    assert.equal(await hook(page, "velomire_level_caption", "string"), "LEVEL 2");
    await page.close();
  });

  it("plays several attempts, one line each, with the desktop's results", async () => {
    const expected = nativeLines(["--autoplay", "smart", "--levels", "2", "--seed", "3"]);
    const page = await session.open("autoplay=smart&levels=2&seed=3&fast=1", DESKTOP_SHAPE);
    const lines = await botLines(page);
    assert.equal(lines.length, 2);
    lines.forEach((line, i) => {
      assert.deepEqual(Object.keys(line), Object.keys(expected[i]));
      assert.deepEqual([line.level, line.result, line.tile], [expected[i].level, expected[i].result, expected[i].tile]);
      assert.ok(Math.abs(line.race_time - expected[i].race_time) <= 0.01 * expected[i].race_time);
    });
    await page.close();
  });

  const badQueries = [
    ["levels=abc&autoplay=smart", /--levels/],
    ["autoplay=sideways&levels=1", /--autoplay/],
    ["analytics-url=http://example.invalid/collect", /not on this page's own site/],
  ];
  for (const [query, message] of badQueries) {
    it(`refuses ?${query} with one clear message`, async () => {
      const page = await session.open(query);
      await page.waitForFunction(() => document.getElementById("cover").classList.contains("failed"),
                                 { timeout: 20000 });
      assert.match(await page.$eval("#message", (m) => m.textContent), message);
      await page.close();
    });
  }
});
