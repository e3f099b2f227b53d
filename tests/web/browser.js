// What the browser tests and the figures script share: the page served on a free loopback port,
// and the system's Chromium driven through puppeteer-core (which never downloads a browser).
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("../../web/serve.js");

const ROOT = path.resolve(__dirname, "..", "..");
const BUILD = process.env.VELOMIRE_WEB_BUILD || path.join(ROOT, "build-web");
const CHROMIUM_CANDIDATES = ["/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"];

// One clear line for each missing piece, so a machine without them fails instead of skipping.
function checkToolchain() {
  const problems = [];
  let puppeteer = null;
  try {
    puppeteer = require("puppeteer-core");
  } catch (e) {
    problems.push("puppeteer-core is not installed in tests/web (run scripts/install-deps)");
  }
  const chromium = process.env.CHROMIUM || CHROMIUM_CANDIDATES.find((p) => fs.existsSync(p));
  if (!chromium) problems.push("no Chromium found at " + CHROMIUM_CANDIDATES.join(", ") + " (run scripts/install-deps)");
  for (const file of ["index.html", "index.js", "index.wasm", "index.data"]) {
    if (!fs.existsSync(path.join(BUILD, file))) problems.push(`${path.join(BUILD, file)} is missing (run make web)`);
  }
  if (problems.length) throw new Error("the web toolchain is incomplete:\n  " + problems.join("\n  "));
  return { puppeteer, chromium };
}

// A Chromium of its own; `profile` keeps its data in that folder (left in place) instead of a
// fresh one removed on close.
async function launch({ profile: kept } = {}) {
  const { puppeteer, chromium } = checkToolchain();
  const profile = kept || fs.mkdtempSync(path.join(os.tmpdir(), "velomire-chromium-"));
  const args = [
    "--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--no-default-browser-check",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args, protocolTimeout: 120000 });
  const close = async () => {
    await browser.close().catch(() => {});
    if (!kept) fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A phone held upright: 390 × 844 CSS pixels at three device pixels each, with touch.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The page served from `root` (the web build unless told) to a Chromium of its own.
async function startSession({ collector = false, collectorStatus, root = BUILD } = {}) {
  const site = await serve({ root, collector, collectorStatus });
  let closeBrowser = async () => {};
  try {
    const { browser, close } = await launch();
    closeBrowser = close;
    return {
      browser,
      site,
      // A page in a browser context of its own: its storage starts empty, as on a first visit.
      // Given a `context`, the page is one more tab of that one, sharing its storage; `prepare`
      // runs on the page before it loads (to add scripts with evaluateOnNewDocument, say).
      async open(query = "", viewport = PHONE, shared = null, prepare = null) {
        const context = shared || (await browser.createBrowserContext());
        const page = await context.newPage();
        if (!shared) page.once("close", () => context.close().catch(() => {}));
        const console = [];
        page.on("console", (m) => console.push(m.text()));
        page.on("pageerror", (e) => console.push("pageerror: " + e.message));
        await page.setViewport(viewport);
        if (prepare) await prepare(page);
        await page.goto(site.url + (query ? "?" + query : ""), { waitUntil: "load" });
        page.consoleLines = console;
        return page;
      },
      async close() {
        await closeBrowser();
        await new Promise((resolve) => site.server.close(resolve));
        site.server.closeAllConnections && site.server.closeAllConnections();
      },
    };
  } catch (e) {
    await closeBrowser();
    site.server.close();
    throw e;
  }
}

// Reads a hook the game exports (a function name without the underscore); null until the game runs.
async function hook(page, name, type = "number") {
  return page.evaluate((n, t) => {
    const m = window.Module;
    if (!m || !m.calledRun || typeof m["_" + n] !== "function") return null;
    return t === "string" ? m.UTF8ToString(m["_" + n]()) : m["_" + n]();
  }, name, type);
}

// Polls `name` until `test` holds for its value, which it returns; fails after `timeout` ms
// saying what the hook said last.
async function waitForHook(page, name, test, timeout = 30000, type = "number") {
  const until = Date.now() + timeout;
  let value = null;
  while (Date.now() < until) {
    value = await hook(page, name, type);
    if (value !== null && test(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${name} did not reach ${test} within ${timeout} ms; it was ${JSON.stringify(value)}`);
}

module.exports = { ROOT, BUILD, PHONE, checkToolchain, launch, startSession, waitForHook, hook };
