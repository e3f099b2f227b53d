// The page's life around the game: which tab may write the player's data, how that data goes to
// and comes back from IndexedDB, and what the game does when the page is hidden, put in the
// back/forward cache, brought back or closed.
//
// One writer: a tab plays only while it holds the "velomire-player-data" Web Lock. Another tab
// shows "Velomire is open in another tab" with a button; pressing it asks the holder (over a
// BroadcastChannel) to save and step aside, and takes the lock by force if the holder does not
// answer within a few seconds.
//
// Versioned write-back: the data folder (/data) lives in memory; each write-back copies its files
// into IndexedDB in one transaction together with a version record. The transaction first reads
// the stored version: if another tab wrote since this one loaded, nothing is written and the page
// reloads to play on from the newer data. The files are kept in the layout earlier builds used, so
// their saves load as they are.
"use strict";

(function () {
  const ROOT = "/data";
  const DB_NAME = "/data";
  const DB_VERSION = 21;
  const STORE = "FILE_DATA";
  const VERSION_KEY = "velomire:version";
  const LOCK = "velomire-player-data";
  const CHANNEL = "velomire-tabs";
  const TAKE_OVER_FLAG = "velomire-take-over";
  // How long a tab asking for the game waits for the other tab before taking the lock by force.
  const TAKE_OVER_WAIT_MS = 4000;
  // How long a page that finds the lock taken waits before it says the game is open elsewhere.
  const RELOAD_WAIT_MS = 1000;
  // How long after a failed write-back the next try starts when nothing else asks for one.
  const RETRY_MS = 5000;

  const tabId = Date.now().toString(36) + "-" + Math.random().toString(36).slice(2);
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(CHANNEL) : null;
  const hasLocks = !!(navigator.locks && navigator.locks.request);

  // What the write-back knows; Module.velomireSync points here so the tests can wait for it.
  const sync = {
    running: false, // a write-back transaction is in flight
    again: false, // one more write-back was asked for while one ran
    failing: false, // the last write-back failed
    version: null, // the stored version this tab loaded or last wrote; null when the read failed
    writer: false, // this tab holds the lock and may write
    stale: false, // another tab wrote newer data: this tab writes nothing more
    urgent: 0, // write-backs the game waits for (a result, a page going away)
    inFlight: 0,
  };
  let db = null;
  let lastWritten = new Map();
  let retryTimer = 0;
  let releaseLock = null;
  const lockWaiters = [];
  let gameStarted = false;
  let gameEnded = false;
  let gestured = false;

  function module() {
    return window.Module || {};
  }

  function gameRunning() {
    const m = module();
    return gameStarted && !gameEnded && m.calledRun && m._velomire_running && m._velomire_running() === 1;
  }

  // ---------------------------------------------------------------- the page's own lines

  const style = document.createElement("style");
  style.textContent =
    "#elsewhere{position:fixed;inset:0;z-index:20;display:none;flex-direction:column;align-items:center;" +
    "justify-content:center;gap:3vh;padding:8vw;box-sizing:border-box;text-align:center;color:#fff;" +
    "background:linear-gradient(#3d8fe0,#d4ecf9);font-family:\"DejaVu Sans\",system-ui,sans-serif}" +
    "#elsewhere.shown{display:flex}" +
    "#elsewhere h2{margin:0;font-size:min(7vw,4.2vh);text-shadow:0 0.3vh 0 #7a5533}" +
    "#elsewhere p{margin:0;max-width:30em;font-size:min(4.4vw,2.4vh);line-height:1.4;color:#fff;" +
    "background:rgba(122,85,51,0.85);border-radius:12px;padding:0.8em 1.1em}" +
    "#elsewhere button{font:inherit;font-size:min(5.5vw,3vh);font-weight:bold;color:#fff;background:#6fb83a;" +
    "border:0;border-radius:99px;padding:0.6em 1.8em;box-shadow:0 0.4vh 0 #3f7a1d;cursor:pointer}" +
    "#elsewhere button:disabled{background:#8a9a80;box-shadow:none}" +
    "#save-problem{position:fixed;left:50%;bottom:max(2vh,env(safe-area-inset-bottom));transform:translateX(-50%);" +
    "z-index:15;display:none;max-width:90vw;box-sizing:border-box;padding:0.5em 0.9em;border-radius:10px;" +
    "background:rgba(122,85,51,0.92);color:#fff;font:min(3.6vw,2vh) \"DejaVu Sans\",system-ui,sans-serif;" +
    "text-align:center;pointer-events:none}" +
    "#save-problem.shown{display:block}";
  document.head.appendChild(style);

  let elsewhere = null;
  let problemLine = null;

  function whenBody(run) {
    if (document.body) run();
    else document.addEventListener("DOMContentLoaded", run, { once: true });
  }

  function showElsewhere(waiting) {
    whenBody(function () {
      if (!elsewhere) {
        elsewhere = document.createElement("div");
        elsewhere.id = "elsewhere";
        elsewhere.setAttribute("role", "dialog");
        elsewhere.setAttribute("aria-labelledby", "elsewhere-title");
        const title = document.createElement("h2");
        title.id = "elsewhere-title";
        title.textContent = "Velomire is open in another tab";
        const text = document.createElement("p");
        text.textContent = "Your progress is kept in one tab at a time. Play here and the other tab saves and stops.";
        const button = document.createElement("button");
        button.type = "button";
        button.id = "play-here";
        button.addEventListener("click", playHere);
        elsewhere.append(title, text, button);
        document.body.appendChild(elsewhere);
      }
      const button = elsewhere.querySelector("button");
      button.disabled = !!waiting;
      button.textContent = waiting ? "Waiting for the other tab…" : "Play here";
      elsewhere.classList.add("shown");
    });
  }

  function hideElsewhere() {
    if (elsewhere) elsewhere.classList.remove("shown");
  }

  function showProblem(text) {
    whenBody(function () {
      if (!problemLine) {
        problemLine = document.createElement("div");
        problemLine.id = "save-problem";
        problemLine.setAttribute("role", "status");
        document.body.appendChild(problemLine);
      }
      problemLine.textContent = text;
      problemLine.classList.add("shown");
    });
  }

  function hideProblem() {
    if (problemLine) problemLine.classList.remove("shown");
  }

  // ---------------------------------------------------------------- IndexedDB

  function errorText(error) {
    if (!error) return "unknown error";
    return (error.name && error.message ? error.name + ": " + error.message : error.message || error.name || String(error));
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      let request;
      try {
        request = indexedDB.open(DB_NAME, DB_VERSION);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = function () {
        const database = request.result;
        const files = database.objectStoreNames.contains(STORE)
          ? request.transaction.objectStore(STORE) : database.createObjectStore(STORE);
        if (!files.indexNames.contains("timestamp")) files.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = function () {
        const database = request.result;
        database.onversionchange = function () {
          database.close();
        };
        resolve(database);
      };
      request.onerror = function () {
        reject(request.error);
      };
      request.onblocked = function () {
        reject(new Error("the browser's storage is held by an older copy of the page"));
      };
    });
  }

  // Whether a write-back may go over what the store holds now.
  function mayWrite(stored, keys) {
    if (stored && stored.writer === tabId) return true;
    if (sync.version === null) return keys.length === 0;
    return (stored ? stored.version : 0) === sync.version;
  }

  // Fills /data from IndexedDB; resolves once the files are in (or the read has failed).
  function loadData() {
    const FS = window.FS;
    try {
      FS.mkdir(ROOT);
    } catch (e) {
      // Already there: a restart of the same page.
    }
    return openDatabase()
      .then(function (database) {
        db = database;
        return new Promise(function (resolve, reject) {
          const transaction = db.transaction([STORE], "readonly");
          const files = transaction.objectStore(STORE);
          const keys = files.getAllKeys();
          const values = files.getAll();
          transaction.oncomplete = function () {
            resolve({ keys: keys.result, values: values.result });
          };
          transaction.onerror = transaction.onabort = function () {
            reject(transaction.error);
          };
        });
      })
      .then(function (found) {
        let version = 0;
        const entries = [];
        found.keys.forEach(function (key, i) {
          const value = found.values[i];
          if (key === VERSION_KEY) version = value && Number.isInteger(value.version) ? value.version : 0;
          else if (typeof key === "string" && key.startsWith(ROOT + "/") && value) entries.push([key, value]);
        });
        // Folders before the files in them.
        entries.sort(function (a, b) {
          return a[0].length - b[0].length;
        });
        lastWritten = new Map();
        for (const [path, entry] of entries) {
          if (entry.contents === undefined) {
            FS.mkdirTree(path, entry.mode);
            continue;
          }
          const contents = entry.contents instanceof Uint8Array ? entry.contents : new Uint8Array(entry.contents);
          FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
          FS.writeFile(path, contents);
          if (entry.mode !== undefined) FS.chmod(path, entry.mode);
          if (entry.timestamp) FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
          lastWritten.set(path, contents);
        }
        sync.version = version;
      })
      .catch(function (error) {
        sync.version = null;
        console.error("velomire: could not read saved progress from the browser's storage (IndexedDB: " +
                      errorText(error) + "); starting from the beginning");
      });
  }

  // The data folder as it is now: path -> the record IndexedDB keeps for it.
  function snapshot() {
    const FS = window.FS;
    const found = new Map();
    (function walk(folder) {
      for (const name of FS.readdir(folder)) {
        if (name === "." || name === "..") continue;
        const path = folder + "/" + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          found.set(path, { timestamp: new Date(stat.mtime), mode: stat.mode });
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          found.set(path, { timestamp: new Date(stat.mtime), mode: stat.mode, contents: FS.readFile(path) });
        }
      }
    })(ROOT);
    return found;
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function saveFailed(error) {
    const text = "velomire: could not save progress to the browser's storage (IndexedDB: " + errorText(error) +
                 "); it is kept in this tab and saved again soon";
    if (!sync.failing) console.error(text);
    sync.failing = true;
    showProblem("Progress could not be saved in this browser (" + errorText(error) +
                "). The game keeps it and tries again.");
    clearTimeout(retryTimer);
    retryTimer = setTimeout(function () {
      requestSave(false);
    }, RETRY_MS);
  }

  function saveWorked() {
    if (sync.failing) console.log("velomire: progress is saved to the browser's storage again");
    sync.failing = false;
    clearTimeout(retryTimer);
    hideProblem();
  }

  // Another tab wrote since this one loaded: play on from its data.
  function newerElsewhere() {
    if (sync.stale) return;
    sync.stale = true;
    if (sync.version === null) {
      // What is stored could not be read when this page opened, so it is not written over.
      console.error("velomire: saved progress could not be read, so this tab's progress is not saved over it");
      showProblem("Saved progress could not be read, so this tab's progress is not saved. Reload the page to try again.");
      return;
    }
    console.warn("velomire: another tab saved newer progress; loading it instead of saving this tab's");
    endGame();
    location.reload();
  }

  // One write-back transaction, started now; resolves to "saved", "refused", "failed" or "skipped".
  function writeBack(urgent) {
    if (!sync.writer || sync.stale || !db || !window.FS) return Promise.resolve("skipped");
    let files;
    try {
      files = snapshot();
    } catch (e) {
      saveFailed(e);
      return Promise.resolve("failed");
    }
    ++sync.inFlight;
    sync.running = true;
    return new Promise(function (resolve) {
      let conflict = false;
      let thrown = null;
      let written = 0;
      let transaction;
      const settle = function (outcome) {
        if (--sync.inFlight === 0) sync.running = false;
        resolve(outcome);
      };
      try {
        transaction = db.transaction([STORE], "readwrite", { durability: urgent ? "strict" : "default" });
      } catch (e) {
        saveFailed(e);
        settle("failed");
        return;
      }
      const store = transaction.objectStore(STORE);
      const keys = store.getAllKeys();
      const stored = store.get(VERSION_KEY);
      stored.onsuccess = function () {
        if (!mayWrite(stored.result, keys.result)) {
          conflict = true;
          transaction.abort();
          return;
        }
        try {
          for (const key of keys.result) {
            if (typeof key === "string" && key.startsWith(ROOT + "/") && !files.has(key)) store.delete(key);
          }
          for (const [path, entry] of files) {
            if (entry.contents !== undefined && sameBytes(lastWritten.get(path), entry.contents)) continue;
            if (entry.contents === undefined && keys.result.indexOf(path) >= 0) continue;
            store.put(entry, path);
          }
          written = (stored.result ? stored.result.version : 0) + 1;
          store.put({ version: written, writer: tabId }, VERSION_KEY);
          if (transaction.commit) transaction.commit();
        } catch (e) {
          // A put that throws (a quota already known to be full) aborts the transaction below.
          thrown = e;
          try {
            transaction.abort();
          } catch (ignored) {
            // Already ending.
          }
        }
      };
      transaction.oncomplete = function () {
        sync.version = written;
        lastWritten = new Map();
        for (const [path, entry] of files) if (entry.contents !== undefined) lastWritten.set(path, entry.contents);
        saveWorked();
        settle("saved");
        if (module().onVelomireSync) module().onVelomireSync(true);
      };
      transaction.onabort = function () {
        if (conflict) {
          settle("refused");
          newerElsewhere();
          return;
        }
        saveFailed(thrown || transaction.error || new Error("the write was cancelled"));
        settle("failed");
        if (module().onVelomireSync) module().onVelomireSync(false);
      };
    });
  }

  let gathered = null;

  // Asks for a write-back. An ordinary one runs after the current statement has committed, one at
  // a time (asks meanwhile make one more); an urgent one starts its transaction at once, and the
  // game holds its next frame until it is done.
  function requestSave(urgent) {
    if (urgent) {
      ++sync.urgent;
      return writeBack(true).then(function (outcome) {
        --sync.urgent;
        return outcome;
      });
    }
    if (gathered) {
      sync.again = true;
      return gathered;
    }
    gathered = new Promise(function (resolve) {
      setTimeout(function run() {
        sync.again = false;
        writeBack(false).then(function (outcome) {
          if (sync.again && outcome !== "refused") {
            setTimeout(run, 0);
            return;
          }
          gathered = null;
          resolve(outcome);
        });
      }, 0);
    });
    return gathered;
  }

  // Resolves once every write-back asked for so far has ended.
  function allSaved() {
    return new Promise(function (resolve) {
      (function check() {
        if (!sync.running && !gathered) resolve();
        else setTimeout(check, 10);
      })();
    });
  }

  // ---------------------------------------------------------------- the lock

  // Ends the game as a closed program does; its last writes go to a write-back at once.
  function endGame() {
    if (!gameStarted) return;
    const m = module();
    if (!gameEnded && m.calledRun && m._velomire_page_closing) m._velomire_page_closing();
    gameEnded = true;
  }

  function granted() {
    sync.writer = true;
    hideElsewhere();
    const waiters = lockWaiters.splice(0);
    waiters.forEach(function (w) {
      w();
    });
  }

  // Called with the lock held; the returned promise keeps it until this tab lets go.
  function holdLock() {
    granted();
    return new Promise(function (resolve) {
      releaseLock = resolve;
    });
  }

  function letGo() {
    sync.writer = false;
    if (releaseLock) releaseLock();
    releaseLock = null;
  }

  // The lock went to another tab by force: stop at once, writing nothing more.
  function lockTaken() {
    if (!sync.writer) return;
    sync.writer = false;
    releaseLock = null;
    endGame();
    showElsewhere(false);
  }

  // The first lock this document asks for: at once if free, else after the player's say-so.
  function firstLock() {
    if (!hasLocks) {
      console.warn("velomire: this browser cannot tell tabs apart (no Web Locks); each save checks the stored version");
      granted();
      return;
    }
    let wanted = false;
    try {
      wanted = sessionStorage.getItem(TAKE_OVER_FLAG) === "1";
      sessionStorage.removeItem(TAKE_OVER_FLAG);
    } catch (e) {
      // No session storage: the player presses the button once more.
    }
    // A page that reloads itself lets go of the lock as it unloads, which the browser may not
    // have taken in yet: a short wait tells that from another tab holding it.
    waitForLock(RELOAD_WAIT_MS, function () {
      if (wanted) {
        takeOver();
      } else {
        showElsewhere(false);
      }
    });
  }

  // Asks for the lock and holds the game with it once granted; gives up after `waitMs` and runs
  // `notGranted`. A lock that was held and then lost (stolen by another tab) is lockTaken's.
  function waitForLock(waitMs, notGranted) {
    const controller = new AbortController();
    const timer = setTimeout(function () {
      controller.abort();
    }, waitMs);
    let got = false;
    navigator.locks.request(LOCK, { signal: controller.signal }, function () {
      got = true;
      clearTimeout(timer);
      return holdLock();
    }).catch(function () {
      if (got) {
        lockTaken();
      } else {
        notGranted();
      }
    });
  }

  // Asks the tab holding the game to save and step aside, and takes the lock by force if it does
  // not within TAKE_OVER_WAIT_MS (a frozen or hung tab).
  function takeOver() {
    showElsewhere(true);
    if (channel) channel.postMessage({ kind: "take-over", from: tabId });
    waitForLock(TAKE_OVER_WAIT_MS, function () {
      navigator.locks.request(LOCK, { steal: true }, holdLock).catch(lockTaken);
    });
  }

  function playHere() {
    if (gameStarted) {
      // This tab's game has ended; a fresh page asks for the lock as soon as it opens.
      try {
        sessionStorage.setItem(TAKE_OVER_FLAG, "1");
      } catch (e) {
        // The fresh page shows the button again.
      }
      location.reload();
      return;
    }
    takeOver();
  }

  if (channel) {
    channel.onmessage = function (event) {
      if (!event.data || event.data.kind !== "take-over" || !sync.writer) return;
      // Another tab wants the game: the last writes go in, then the lock goes over.
      endGame();
      allSaved().then(function () {
        letGo();
        showElsewhere(false);
      });
    };
  }

  // ---------------------------------------------------------------- sound

  function audioContext() {
    const sdl = module().SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }

  function resumeSound() {
    const context = audioContext();
    if (context && gestured && !turnedAway && document.visibilityState === "visible" && context.state === "suspended") {
      context.resume().catch(function () {});
    }
  }

  function suspendSound() {
    const context = audioContext();
    if (context && context.state === "running") context.suspend().catch(function () {});
  }

  // Browsers let sound start only from a tap or a key; these are the events that count.
  for (const kind of ["pointerup", "touchend", "mousedown", "keydown"]) {
    window.addEventListener(kind, function () {
      gestured = true;
      resumeSound();
    }, true);
  }

  // ---------------------------------------------------------------- page events

  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") {
      suspendSound();
      // The event a phone browser is sure to give before it may throw the page away.
      if (gameRunning()) requestSave(true);
    } else {
      resumeSound();
    }
  });

  // What the page was doing when it went into the back/forward cache; null when it is not there.
  let away = null;
  // Whether the game waits behind the turn screen (see followTurn).
  let turnedAway = false;

  window.addEventListener("pagehide", function (event) {
    suspendSound();
    if (event.persisted) {
      // Into the back/forward cache: the game stops where it is, its data goes in, and the lock
      // is free for another tab while this one is away.
      away = { running: gameRunning(), writer: sync.writer };
      if (away.running) module()._velomire_pause();
      if (sync.writer) {
        requestSave(true);
        letGo();
      }
      return;
    }
    // Really unloading: the game ends as a closed program does, keeping its last writes.
    endGame();
  });

  window.addEventListener("pageshow", function (event) {
    if (!event.persisted || !away) return;
    const was = away;
    away = null;
    if (!was.writer) return;
    const resume = function () {
      if (!was.running) return;
      // Back on its side: the turn screen covers the game, which goes on once upright.
      if (turnShown()) {
        turnedAway = true;
        return;
      }
      turnedAway = false;
      module()._velomire_resume();
      resumeSound();
    };
    // Back from the cache: play on only if no other tab has written meanwhile.
    const check = function () {
      if (!db) {
        resume();
        return;
      }
      const transaction = db.transaction([STORE], "readonly");
      const store = transaction.objectStore(STORE);
      const keys = store.getAllKeys();
      const stored = store.get(VERSION_KEY);
      transaction.oncomplete = function () {
        if (mayWrite(stored.result, keys.result)) resume();
        else newerElsewhere();
      };
      transaction.onerror = function () {
        resume();
      };
    };
    if (!hasLocks) {
      check();
      return;
    }
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (!lock) {
        endGame();
        showElsewhere(false);
        return null;
      }
      const held = holdLock();
      check();
      return held;
    }).catch(lockTaken);
  });

  // A phone turned on its side gets the turn screen over the game (shell.html's rule for #turn
  // decides when); the game waits behind it, silent, instead of racing on unseen, and goes on
  // where it was once the phone is upright again. Turning the phone resizes the page.
  function turnShown() {
    const turn = document.getElementById("turn");
    return !!turn && getComputedStyle(turn).display !== "none";
  }
  function followTurn() {
    if (turnShown()) {
      if (turnedAway || away || !gameRunning()) return;
      turnedAway = true;
      module()._velomire_pause();
      suspendSound();
    } else if (turnedAway) {
      turnedAway = false;
      if (away || !gameRunning()) return;
      module()._velomire_resume();
      resumeSound();
    }
  }
  window.addEventListener("resize", followTurn);

  // ---------------------------------------------------------------- what the shell calls

  window.velomireLifecycle = {
    // Module.preRun: the game starts once this tab holds the lock and the data folder is in.
    preRun: function () {
      const m = module();
      m.velomireSync = sync;
      addRunDependency("velomire-data");
      const proceed = function () {
        loadData().then(function () {
          // The lock went to another tab while the data came in: wait for it to come back.
          if (!sync.writer) {
            lockWaiters.push(proceed);
            return;
          }
          gameStarted = true;
          removeRunDependency("velomire-data");
        });
      };
      if (sync.writer) proceed();
      else lockWaiters.push(proceed);
    },
    requestSave: requestSave,
    // Whether a write-back the game waits for is still running.
    urgentSaveRunning: function () {
      return sync.urgent > 0;
    },
  };

  firstLock();
})();
