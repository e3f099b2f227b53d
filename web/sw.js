// Keeps the game's files so the page starts without a network after the first visit. The network
// comes first, so a new build is picked up as soon as it is served; the kept copy answers when the
// network does not.
"use strict";

const CACHE = "velomire-v1";
const FILES = ["./", "index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "icon.svg", "lifecycle.js"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() =>
        // The page's query (?autoplay=...) does not change the file it needs.
        caches.match(request, { ignoreSearch: request.mode === "navigate" }).then((kept) => {
          if (kept) return kept;
          if (request.mode === "navigate") return caches.match("index.html");
          return Response.error();
        })));
});
