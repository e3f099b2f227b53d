// The page's sound: the game's own voices through Web Audio, which may start only once the player
// has touched the page, and which fall silent while the page is hidden.
"use strict";

const assert = require("node:assert/strict");
const { after, before, describe, it } = require("node:test");
const { PHONE, startSession } = require("./browser.js");

// Keeps every AudioContext the page makes, whoever makes it, in window.velomireAudioContexts, and
// adds up in window.velomireLoudness how far from silence the samples it is given to play are.
function watchAudioContexts() {
  const Original = window.AudioContext;
  window.velomireAudioContexts = [];
  window.velomireLoudness = 0;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      window.velomireAudioContexts.push(this);
    }
  };
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
  const create = Original.prototype.createScriptProcessor;
  Original.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    Object.defineProperty(node, "onaudioprocess", {
      set(fill) {
        handler.set.call(node, (event) => {
          fill(event);
          for (let c = 0; c < event.outputBuffer.numberOfChannels; ++c) {
            for (const sample of event.outputBuffer.getChannelData(c)) window.velomireLoudness += Math.abs(sample);
          }
        });
      },
      get() {
        return handler.get.call(node);
      },
    });
    return node;
  };
}

// Puppeteer's evaluate counts as a user gesture, which would let sound start untouched: the page
// is read through the devtools protocol without one.
async function quietly(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send("Runtime.evaluate", { expression, returnByValue: true });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

const STATES = "window.velomireAudioContexts.map((c) => c.state)";

async function until(cdp, expression, what) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    if (await quietly(cdp, expression)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${what}; the page's audio contexts are ${JSON.stringify(await quietly(cdp, STATES))}`);
}

describe("sound in the page", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session.close();
  });

  it("runs after the first tap, stops while the page is hidden and comes back with it", async () => {
    const context = await session.browser.createBrowserContext();
    const page = await session.open("", PHONE, context, (p) => p.evaluateOnNewDocument(watchAudioContexts));
    const cdp = await page.createCDPSession();
    await until(cdp, "!!(window.Module && Module.calledRun && Module._velomire_start_screen_shown() === 1 && " +
                     "Module._velomire_frames_drawn() > 10)", "the start screen did not come up");
    const untouched = await quietly(cdp, STATES);
    assert.ok(untouched.length > 0, "the game opened no audio output");
    assert.ok(untouched.every((s) => s !== "running"), `sound runs before any touch: ${untouched}`);

    await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.8);
    const running = "window.velomireAudioContexts.some((c) => c.state === 'running')";
    await until(cdp, running, "no sound after the first tap");
    // The tap started the countdown and then the race, whose wheels hum.
    await until(cdp, "window.velomireLoudness > 1", "the game plays only silence");

    // Another tab in front hides this one.
    const other = await context.newPage();
    await other.bringToFront();
    await until(cdp, "document.visibilityState === 'hidden' && !(" + running + ")", "sound goes on in a hidden page");
    await page.bringToFront();
    await until(cdp, running, "sound did not come back with the page");
    await context.close();
  });
});
