#!/usr/bin/env node
// The web page's figures, measured in the system's headless Chromium (software WebGL):
//   node bench/web_figures.js        (or make bench-web)
// - shipped size: index.wasm + index.js + index.data, each gzip-compressed as a server would send it;
// - page load to the first drawn frame, on a first visit (fresh browser profile each time);
// - mid-race frame time: the game's own work per animation frame (frames, physics, drawing
//   calls) while the bot races, and the time between animation frames.
// Not a test: it prints figures and passes no judgement on them.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { BUILD, PHONE, startSession, waitForHook, hook } = require("../tests/web/browser.js");

const RUNS = Number(process.env.RUNS || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

function shippedSize() {
  let raw = 0;
  let gzip = 0;
  const rows = [];
  for (const file of ["index.wasm", "index.js", "index.data"]) {
    const data = fs.readFileSync(path.join(BUILD, file));
    const packed = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    gzip += packed;
    rows.push(`  ${file.padEnd(11)} ${(data.length / 1e6).toFixed(2)} MB, gzip ${(packed / 1e6).toFixed(2)} MB`);
  }
  return { raw, gzip, rows };
}

async function firstFrameTimes(session) {
  const times = [];
  for (let i = 0; i < RUNS; ++i) {
    // Each in a fresh browser context: nothing kept from an earlier visit.
    const page = await session.open();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0, 60000);
    const at = await page.evaluate(async () => {
      while (window.velomireFirstFrameAt === undefined) await new Promise((r) => setTimeout(r, 10));
      return window.velomireFirstFrameAt;
    });
    times.push(at);
    await page.close();
  }
  return times;
}

async function raceFrameTimes(session) {
  const page = await session.open("autoplay=smart&levels=1&seed=1");
  await waitForHook(page, "velomire_flow_state", (v) => v === 2, 60000);
  // Well into the race: past the start's acceleration.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const samples = await page.evaluate(() => new Promise((resolve) => {
    const work = [];
    const gaps = [];
    let last = performance.now();
    const until = last + 5000;
    function sample(now) {
      work.push(window.Module._velomire_last_frame_ms());
      gaps.push(now - last);
      last = now;
      if (now < until && window.Module._velomire_flow_state() === 2) requestAnimationFrame(sample);
      else resolve({ work, gaps });
    }
    requestAnimationFrame(sample);
  }));
  const state = await hook(page, "velomire_flow_state");
  await page.close();
  return { ...samples, stillRacing: state === 2 };
}

(async () => {
  const size = shippedSize();
  console.log(`shipped size (wasm + js + data): ${(size.raw / 1e6).toFixed(2)} MB, gzip ${(size.gzip / 1e6).toFixed(2)} MB` +
              " (aim: at most 5 MB gzip)");
  for (const row of size.rows) console.log(row);

  const session = await startSession();
  try {
    const loads = await firstFrameTimes(session);
    console.log(`page load to first drawn frame, first visit, ${PHONE.width}x${PHONE.height} at ${PHONE.deviceScaleFactor}x: ` +
                `median ${median(loads).toFixed(0)} ms, best ${Math.min(...loads).toFixed(0)} ms, ` +
                `worst ${Math.max(...loads).toFixed(0)} ms over ${loads.length} loads (aim: at most 2000 ms)`);

    const race = await raceFrameTimes(session);
    console.log(`mid-race frame, ${race.work.length} frames${race.stillRacing ? "" : " (the race ended while sampling)"}: ` +
                `game work median ${median(race.work).toFixed(2)} ms, 95th percentile ${percentile(race.work, 0.95).toFixed(2)} ms ` +
                "(aim: at most 8 ms); " +
                `between frames median ${median(race.gaps).toFixed(1)} ms`);
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error(`web_figures: ${error.message}`);
  process.exit(1);
});
