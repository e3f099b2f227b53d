// The page's offline copy: a first visit moves each file once, a return visit moves none of the
// game's files again, a new build is fetched file by file as it changed, and a server that takes
// the connection and never answers still gets the kept page started.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");
const { BUILD, ROOT, startSession, waitForHook } = require("./browser.js");

// The page's files as the build listed them for its worker: [{ url, revision, size }].
function pageFiles(folder) {
  const text = fs.readFileSync(path.join(folder, "sw.js"), "utf8");
  const m = /self\.velomirePageFiles = (\[[\s\S]*?\]);/.exec(text);
  assert.ok(m, `${folder}/sw.js holds no list of the page's files`);
  return JSON.parse(m[1]);
}

// Where the page's files are requested from the server: "./" is the page itself at "/".
function servedPath(url) {
  return "/" + url.replace(/^\.\//, "");
}

function getsByPath(requests) {
  const counts = new Map();
  for (const r of requests) {
    if (r.method === "GET") counts.set(r.path, (counts.get(r.path) || 0) + 1);
  }
  return counts;
}

// Waits until the page's worker is running with every listed file kept.
async function waitUntilKept(page, files) {
  const keys = files.map((f) => ({ url: f.url, revision: f.revision }));
  await page.evaluate(async (wanted) => {
    await navigator.serviceWorker.ready;
    const until = Date.now() + 30000;
    for (;;) {
      const cache = await caches.open("velomire-page");
      const kept = new Set((await cache.keys()).map((r) => r.url));
      const missing = wanted.filter((w) => !kept.has(new URL(w.url + "?revision=" + w.revision, location.href).href));
      if (!missing.length) return;
      if (Date.now() > until) throw new Error("not kept: " + missing.map((w) => w.url).join(", "));
      await new Promise((r) => setTimeout(r, 50));
    }
  }, keys);
}

describe("the offline copy", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("moves each file once on a first visit and none of the game's files on a return visit", async () => {
    const files = pageFiles(BUILD);
    const page = await session.open();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    await waitUntilKept(page, files);

    const first = getsByPath(session.site.requests);
    const twice = [...first].filter(([, n]) => n > 1);
    assert.deepEqual(twice, [], "files fetched more than once on a first visit");
    for (const f of files) assert.equal(first.get(servedPath(f.url)), 1, `${f.url} was never fetched`);

    // The return visit in the same tab: one tab at a time plays, so a second one would wait.
    session.site.requests.length = 0;
    await page.goto(session.site.url, { waitUntil: "load" });
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    const game = new Set(files.map((f) => servedPath(f.url)).filter((p) => p !== "/"));
    const refetched = session.site.requests.filter((r) => game.has(r.path));
    assert.deepEqual(refetched, [], "a return visit fetched the game's files again");
    await page.close();
  });

  it("starts the kept page within 5 s when the server takes the connection and never answers", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    await waitUntilKept(page, pageFiles(BUILD));

    // The same address, now a server that accepts and stays silent.
    const port = session.site.server.address().port;
    await new Promise((resolve) => {
      session.site.server.close(resolve);
      session.site.server.closeAllConnections();
    });
    const held = [];
    const silent = net.createServer((socket) => held.push(socket));
    await new Promise((resolve, reject) => {
      silent.once("error", reject);
      silent.listen(port, "127.0.0.1", resolve);
    });
    try {
      const started = Date.now();
      await page.goto(session.site.url, { waitUntil: "domcontentloaded", timeout: 5000 });
      await waitForHook(page, "velomire_start_screen_shown", (v) => v === 1, Math.max(5000 - (Date.now() - started), 1));
      assert.ok(Date.now() - started <= 5000, `the kept page took ${Date.now() - started} ms to start`);
      assert.ok(held.length > 0, "the browser never reached the silent server");
    } finally {
      for (const socket of held) socket.destroy();
      await new Promise((resolve) => silent.close(resolve));
    }
    await page.close();
  });
});

describe("a new build", () => {
  let session;
  let folder;
  before(async () => {
    // A copy of the page's files, to change as a new build would.
    folder = fs.mkdtempSync(path.join(os.tmpdir(), "velomire-page-"));
    for (const name of pageFiles(BUILD).map((f) => (f.url === "./" ? "index.html" : f.url)).concat("sw.js")) {
      // The compressed copies too, after their files, so they stay current.
      for (const suffix of ["", ".gz", ".br"]) {
        if (fs.existsSync(path.join(BUILD, name + suffix))) fs.copyFileSync(path.join(BUILD, name + suffix), path.join(folder, name + suffix));
      }
    }
    session = await startSession({ root: folder });
  });
  after(async () => {
    await session.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  it("is fetched on the next visit, only the files that changed", async () => {
    const page = await session.open();
    await waitForHook(page, "velomire_frames_drawn", (v) => v > 0);
    await waitUntilKept(page, pageFiles(folder));

    // The icon changes; nothing else does.
    const icon = path.join(folder, "icon.svg");
    fs.writeFileSync(icon, fs.readFileSync(icon, "utf8").replace("</svg>", "<!-- redrawn -->\n</svg>"));
    execFileSync(process.execPath, [path.join(ROOT, "web", "build", "finish-page.js"), folder, path.join(ROOT, "web", "sw.js")]);
    const files = pageFiles(folder);

    session.site.requests.length = 0;
    const next = await page.browserContext().newPage();
    await next.goto(session.site.url, { waitUntil: "load" });
    await waitUntilKept(next, files);
    const fetched = getsByPath(session.site.requests);
    const game = files.map((f) => servedPath(f.url)).filter((p) => p !== "/");
    assert.deepEqual(game.filter((p) => fetched.has(p)), ["/icon.svg"]);
    // Once the new worker has taken over, the old icon is gone from the kept copy.
    const keptIcons = await next.evaluate(async () => {
      let icons = [];
      for (let i = 0; i < 200; ++i) {
        icons = (await (await caches.open("velomire-page")).keys()).map((r) => r.url).filter((u) => u.includes("icon.svg"));
        if (icons.length === 1) break;
        await new Promise((r) => setTimeout(r, 50));
      }
      return icons;
    });
    assert.equal(keptIcons.length, 1, `icons kept: ${keptIcons.join(", ")}`);
    await next.close();
    await page.close();
  });
});
