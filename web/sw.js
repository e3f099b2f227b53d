// Keeps the game's files so the page starts at once on a return visit, and without a network.
// The build puts before this the list of the page's files with a revision for each, taken from
// its content (self.velomirePageFiles): a new build is a new worker, whose install fetches only
// the files whose revision changed; an unchanged build is never downloaded again.
// - The game's files answer from the kept copy first.
// - The page itself is asked of the network first, for a new build's page; when the network has
//   not answered within 3 s (or fails) the kept copy answers.
"use strict";

const CACHE = "velomire-page";
const SHELL_WAIT_MS = 3000;
const FILES = self.velomirePageFiles || [];
// The page itself, as the build lists it: under the address it is visited at.
const SHELL = "./";

// The kept copy of each file is stored under its name and revision, so copies of two builds
// never mix.
function keyOf(entry) {
  return new URL(entry.url + "?revision=" + entry.revision, self.location.href).href;
}

const byPath = new Map(FILES.map((entry) => [new URL(entry.url, self.location.href).pathname, entry]));

async function revisionOf(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("").slice(0, 32);
}

// The file's bytes, checked against the revision the build gave it. The page has just loaded
// these files itself, so the browser's HTTP cache is asked first ("force-cache"): a first visit
// moves each file once. A copy that does not match (an older build's) is asked again of the
// server, and a server that still sends other bytes fails the install: the worker already
// running keeps serving its own complete set.
async function fetchChecked(entry) {
  for (const mode of ["force-cache", "no-cache"]) {
    const response = await fetch(entry.url, { cache: mode, credentials: "same-origin" });
    if (!response.ok) throw new Error(`${entry.url}: the server answered ${response.status}`);
    const body = await response.arrayBuffer();
    if ((await revisionOf(body)) === entry.revision) {
      const type = response.headers.get("Content-Type");
      return new Response(body, { headers: type ? { "Content-Type": type } : {} });
    }
  }
  throw new Error(`${entry.url} on the server is not the file this page was built with`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (entry) => {
      if (await cache.match(keyOf(entry))) return;
      await cache.put(keyOf(entry), await fetchChecked(entry));
    }));
    await self.skipWaiting();
  })());
});

// The new set is complete: copies no revision of it names, and older caches, go.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE) await caches.delete(name);
    }
    const wanted = new Set(FILES.map(keyOf));
    const cache = await caches.open(CACHE);
    for (const request of await cache.keys()) {
      if (!wanted.has(request.url)) await cache.delete(request);
    }
    await self.clients.claim();
  })());
});

async function kept(entry) {
  const cache = await caches.open(CACHE);
  return cache.match(keyOf(entry));
}

// The page: the network's answer if it comes in time, else the kept copy. A network that fails
// outright falls back at once; with no kept copy the network's answer is awaited however long.
function shell(request) {
  const entry = byPath.get(new URL(SHELL, self.location.href).pathname);
  const network = fetch(request);
  if (!entry) return network;
  return new Promise((resolve, reject) => {
    let settled = false;
    const settle = (response) => {
      if (settled || !response) return false;
      settled = true;
      resolve(response);
      return true;
    };
    const fallBack = () => kept(entry).then((copy) => settle(copy));
    const timer = setTimeout(fallBack, SHELL_WAIT_MS);
    network.then(
      (response) => {
        clearTimeout(timer);
        // A server error is no better than no answer when a good copy is kept.
        if (response.ok) settle(response);
        else fallBack().then((done) => done || settle(response));
      },
      (error) => {
        clearTimeout(timer);
        fallBack().then((done) => {
          if (done || settled) return;
          settled = true;
          reject(error);
        });
      });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(shell(request));
    return;
  }
  const entry = url.search === "" ? byPath.get(url.pathname) : undefined;
  if (!entry) return;
  event.respondWith(kept(entry).then((copy) => copy || fetch(request)));
});
