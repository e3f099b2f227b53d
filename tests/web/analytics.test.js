// Analytics from the page reach a collector on loopback through the browser's fetch(), at least
// once: a collector that fails is retried, and what a closed page had not delivered goes on the
// next visit.
"use strict";

const assert = require("node:assert/strict");
const { describe, it } = require("node:test");
const { startSession, waitForHook } = require("./browser.js");

const BOT = "autoplay=smart&levels=1&seed=1&fast=1&analytics-url=/collect";

function eventsIn(collected) {
  return collected.flatMap((batch) => batch.body);
}

async function waitForEvents(site, names, timeout = 30000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const seen = eventsIn(site.collected).map((e) => e.name);
    if (names.every((n) => seen.includes(n))) return eventsIn(site.collected);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the collector has ${JSON.stringify(eventsIn(site.collected).map((e) => e.name))}, not all of ` +
                  JSON.stringify(names));
}

describe("analytics from the page", () => {
  it("reach the collector as the outbox's events, each once accepted", async () => {
    const session = await startSession({ collector: true });
    try {
      const page = await session.open(BOT);
      await waitForHook(page, "velomire_bot_state", (v) => v === 2, 120000);
      // The bot's run ends at its result, perhaps before the last batch went: the next visit sends it.
      await page.goto(session.site.url + "?analytics-url=/collect", { waitUntil: "load" });
      const events = await waitForEvents(session.site, ["level_start", "level_finish"]);
      for (const e of events) {
        assert.deepEqual(Object.keys(e).sort(), ["created_at", "id", "name", "params"]);
        assert.equal(typeof e.params, "object");
      }
      const start = events.find((e) => e.name === "level_start");
      assert.equal(start.params.level_number, 1);
      const ids = events.map((e) => e.id);
      assert.equal(new Set(ids).size, ids.length, `an accepted event came twice: ${ids}`);
      assert.equal(session.site.collected[0].headers["content-type"], "application/json");
      await page.close();
    } finally {
      await session.close();
    }
  });

  it("are retried after the collector fails, with one warning for the outage", async () => {
    let answers = 0;
    const session = await startSession({ collector: true, collectorStatus: () => (++answers <= 1 ? 503 : 200) });
    try {
      const page = await session.open(BOT);
      await waitForHook(page, "velomire_bot_state", (v) => v === 2, 120000);
      await page.goto(session.site.url + "?analytics-url=/collect", { waitUntil: "load" });
      await waitForEvents(session.site, ["level_start", "level_finish"]);
      assert.ok(answers >= 2, "the collector was asked only once");
      // Both visits' console lines: the failure was met on one of them.
      const warnings = page.consoleLines.filter((l) => /analytics delivery to .* failed \(HTTP 503\)/.test(l));
      assert.equal(warnings.length, 1, `one warning per outage: ${JSON.stringify(warnings)}`);
      assert.ok(!warnings[0].includes("?"), "the warning shows the collector's query");
      await page.close();
    } finally {
      await session.close();
    }
  });
});
