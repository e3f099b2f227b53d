#!/usr/bin/env node
// The web page's figures, measured side by side in one run in the system's headless Chromium
// (software WebGL), serving the build with web/serve.js:
//   node bench/web_figures.js        (or make bench-web)
// - shipped size: each file the first frame needs, raw and as the server sends it (gzip, brotli);
// - bytes moved on a first visit (with the offline copy's install) and on a return visit;
// - page load to the first drawn frame, on a first visit (a fresh browser context each time),
//   locally and on a 1.6 Mbit/s link with 150 ms round trips (the browser's network emulation);
// - mid-race frames at pixel ratios 2 and 3 with the CPU unthrottled and slowed 4 times: frames
//   per second, the game's own work per frame and the drawing size;
// - a Lighthouse audit of the page as a phone (mobile, its own simulated slow network and CPU):
//   performance, accessibility and best practices, with what holds each back. It needs the
//   packages of bench/package.json (scripts/install-deps installs them); without them that part
//   says so and the rest is measured.
// Not a test: it prints figures and passes no judgement on them. RUNS=N sets the repeats.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { BUILD, PHONE, startSession, waitForHook, hook } = require("../tests/web/browser.js");

const RUNS = Number(process.env.RUNS || 5);
const SLOW_RUNS = Number(process.env.SLOW_RUNS || 3);
// 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips.
const SLOW_LINK = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };
const FIRST_FRAME_FILES = ["index.html", "index.js", "index.wasm", "index.data"];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";

function shippedSize() {
  const rows = [];
  const total = { raw: 0, gzip: 0, br: 0 };
  for (const file of FIRST_FRAME_FILES) {
    const data = fs.readFileSync(path.join(BUILD, file));
    const copy = (suffix, pack) =>
      fs.existsSync(path.join(BUILD, file + suffix)) ? fs.statSync(path.join(BUILD, file + suffix)).size : pack(data).length;
    const sizes = {
      raw: data.length,
      gzip: copy(".gz", (d) => zlib.gzipSync(d, { level: 9 })),
      br: copy(".br", (d) => zlib.brotliCompressSync(d)),
    };
    for (const k of Object.keys(total)) total[k] += sizes[k];
    rows.push(`  ${file.padEnd(11)} ${mb(sizes.raw)}, gzip ${mb(sizes.gzip)}, brotli ${mb(sizes.br)}`);
  }
  return { total, rows };
}

function sentBytes(requests) {
  return requests.filter((r) => r.method === "GET").reduce((sum, r) => sum + r.bytes, 0);
}

// A fresh context's page, with the network shaped as `link` says (null: as it is).
async function openPage(context, viewport, link) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  if (link) {
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", link);
  }
  return { page, cdp };
}

async function firstFrameAt(page) {
  await waitForHook(page, "velomire_frames_drawn", (v) => v > 0, 120000);
  return page.evaluate(async () => {
    while (window.velomireFirstFrameAt === undefined) await new Promise((r) => setTimeout(r, 10));
    return window.velomireFirstFrameAt;
  });
}

async function waitUntilKept(page) {
  await page.evaluate(async (wanted) => {
    await navigator.serviceWorker.ready;
    for (;;) {
      const kept = (await (await caches.open("velomire-page")).keys()).length;
      if (kept >= wanted) return;
      await new Promise((r) => setTimeout(r, 50));
    }
  }, pageFileCount());
}

function pageFileCount() {
  const m = /self\.velomirePageFiles = (\[[\s\S]*?\]);/.exec(fs.readFileSync(path.join(BUILD, "sw.js"), "utf8"));
  if (!m) throw new Error(`${BUILD}/sw.js holds no list of the page's files: build it with make web`);
  return JSON.parse(m[1]).length;
}

// Bytes the server sent on a first visit (until the offline copy is complete) and on a return
// visit (until its first frame, and a second more for anything late).
async function visitBytes(session, link) {
  const context = await session.browser.createBrowserContext();
  try {
    session.site.requests.length = 0;
    const first = await openPage(context, PHONE, link);
    await first.page.goto(session.site.url, { waitUntil: "load", timeout: 120000 });
    await firstFrameAt(first.page);
    await waitUntilKept(first.page);
    const firstBytes = sentBytes(session.site.requests);
    const firstRequests = session.site.requests.length;
    await first.page.close();

    session.site.requests.length = 0;
    const again = await openPage(context, PHONE, link);
    await again.page.goto(session.site.url, { waitUntil: "load", timeout: 120000 });
    const returnAt = await firstFrameAt(again.page);
    await new Promise((r) => setTimeout(r, 1000));
    const returnBytes = sentBytes(session.site.requests);
    const returnRequests = session.site.requests.map((r) => `${r.path} ${r.status}`);
    await again.page.close();
    return { firstBytes, firstRequests, returnBytes, returnRequests, returnAt };
  } finally {
    await context.close();
  }
}

async function firstFrameTimes(session, link, runs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await session.browser.createBrowserContext();
    try {
      const { page } = await openPage(context, PHONE, link);
      await page.goto(session.site.url, { waitUntil: "load", timeout: 120000 });
      times.push(await firstFrameAt(page));
    } finally {
      await context.close();
    }
  }
  return times;
}

async function raceFrames(session, ratio, throttle) {
  const context = await session.browser.createBrowserContext();
  try {
    const { page, cdp } = await openPage(context, { ...PHONE, deviceScaleFactor: ratio }, null);
    await page.goto(session.site.url + "?autoplay=smart&levels=1&seed=1", { waitUntil: "load" });
    await waitForHook(page, "velomire_flow_state", (v) => v === 2, 60000);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    // Well into the race: past the start's acceleration.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const samples = await page.evaluate(() => new Promise((resolve) => {
      const work = [];
      const gaps = [];
      const start = performance.now();
      let last = start;
      const until = start + 5000;
      function sample(now) {
        work.push(window.Module._velomire_last_frame_ms());
        gaps.push(now - last);
        last = now;
        if (now < until && window.Module._velomire_flow_state() === 2) requestAnimationFrame(sample);
        else resolve({ work, gaps, seconds: (now - start) / 1000 });
      }
      requestAnimationFrame(sample);
    }));
    const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    const stillRacing = (await hook(page, "velomire_flow_state")) === 2;
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    return { ...samples, canvas, stillRacing };
  } finally {
    await context.close();
  }
}

function lighthousePath() {
  try {
    return require.resolve("lighthouse/cli/index.js", { paths: [__dirname] });
  } catch (e) {
    return null;
  }
}

// Lighthouse's mobile audit (its default: a mid-range phone, simulated slow 4G and a CPU slowed 4
// times) in a Chromium of its own; resolves to its report.
function lighthouse(url) {
  const cli = lighthousePath();
  if (!cli) return Promise.reject(new Error("lighthouse is not installed in bench/ (run scripts/install-deps)"));
  const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
  const flags = ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const args = [cli, url, "--only-categories=performance,accessibility,best-practices", "--output=json",
                "--output-path=stdout", "--quiet", `--chrome-flags=${flags.join(" ")}`];
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, args, { env: { ...process.env, CHROME_PATH: chromium } });
    const out = [];
    const err = [];
    child.stdout.on("data", (d) => out.push(d));
    child.stderr.on("data", (d) => err.push(d));
    child.on("error", reject);
    child.on("close", (code) => {
      if (code !== 0) {
        reject(new Error(`lighthouse exited with ${code}: ${Buffer.concat(err).toString().trim().split("\n").slice(-3).join(" / ")}`));
        return;
      }
      try {
        resolve(JSON.parse(Buffer.concat(out).toString()));
      } catch (e) {
        reject(new Error("lighthouse wrote no readable report: " + e.message));
      }
    });
  });
}

function describeLighthouse(report) {
  const lines = [];
  for (const id of ["performance", "accessibility", "best-practices"]) {
    const category = report.categories[id];
    const short = category.auditRefs
      .filter((ref) => ref.weight > 0)
      .map((ref) => ({ ref, audit: report.audits[ref.id] }))
      .filter(({ audit }) => audit.score !== null && audit.score < 0.9)
      .map(({ audit }) => `${audit.title}${audit.displayValue ? " (" + audit.displayValue + ")" : ""}`);
    lines.push(`  ${category.title}: ${Math.round(category.score * 100)}` +
               (short.length ? `; held back by: ${short.join("; ")}` : ""));
  }
  const metrics = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift",
                   "speed-index"].map((id) => `${report.audits[id].title} ${report.audits[id].displayValue}`);
  lines.push(`  metrics: ${metrics.join(", ")}`);
  return lines;
}

(async () => {
  const size = shippedSize();
  console.log(`shipped size (html + js + wasm + data): ${mb(size.total.raw)}, gzip ${mb(size.total.gzip)}, ` +
              `brotli ${mb(size.total.br)} (aim: at most 5 MB gzip)`);
  for (const row of size.rows) console.log(row);

  const session = await startSession();
  try {
    const visit = await visitBytes(session, null);
    console.log(`bytes moved, first visit (with the offline copy's install): ${mb(visit.firstBytes)} in ` +
                `${visit.firstRequests} requests; return visit: ${(visit.returnBytes / 1e3).toFixed(1)} kB ` +
                `(${visit.returnRequests.join(", ") || "no requests"})`);

    const local = await firstFrameTimes(session, null, RUNS);
    console.log(`first drawn frame, first visit, local: median ${median(local).toFixed(0)} ms, ` +
                `best ${Math.min(...local).toFixed(0)} ms, worst ${Math.max(...local).toFixed(0)} ms over ${local.length} loads`);
    const slow = await firstFrameTimes(session, SLOW_LINK, SLOW_RUNS);
    console.log(`first drawn frame, first visit, 1.6 Mbit/s and 150 ms: median ${median(slow).toFixed(0)} ms, ` +
                `best ${Math.min(...slow).toFixed(0)} ms, worst ${Math.max(...slow).toFixed(0)} ms over ${slow.length} loads ` +
                "(aim: at most 8000 ms)");
    const slowReturn = await visitBytes(session, SLOW_LINK);
    console.log(`first drawn frame, return visit, 1.6 Mbit/s and 150 ms: ${slowReturn.returnAt.toFixed(0)} ms ` +
                `(${(slowReturn.returnBytes / 1e3).toFixed(1)} kB moved)`);

    for (const ratio of [2, 3]) {
      for (const throttle of [1, 4]) {
        const race = await raceFrames(session, ratio, throttle);
        console.log(`mid-race, ${PHONE.width}x${PHONE.height} at ratio ${ratio}, CPU x${throttle}, drawing ` +
                    `${race.canvas.join("x")}: ${(race.gaps.length / race.seconds).toFixed(1)} fps ` +
                    `(between frames median ${median(race.gaps).toFixed(1)} ms, 95th percentile ${percentile(race.gaps, 0.95).toFixed(1)} ms); ` +
                    `game work median ${median(race.work).toFixed(2)} ms, 95th percentile ${percentile(race.work, 0.95).toFixed(2)} ms` +
                    `${race.stillRacing ? "" : " (the race ended while sampling)"}`);
      }
    }

    try {
      const report = await lighthouse(session.site.url);
      console.log(`Lighthouse ${report.lighthouseVersion}, mobile (${report.configSettings.formFactor}, ` +
                  `${report.configSettings.throttlingMethod} throttling):`);
      for (const line of describeLighthouse(report)) console.log(line);
    } catch (e) {
      console.log(`Lighthouse: not measured: ${e.message}`);
    }
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error(`web_figures: ${error.message}`);
  process.exit(1);
});
