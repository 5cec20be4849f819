// Keeps the page's files so that a second visit starts without the network. Files are answered
// from the cache once kept and refreshed behind the answer; everything else (the responses'
// posts, the site settings) goes to the network untouched.
"use strict";
const CACHE = "evacvr-v1";
const FILES = ["./", "index.html", "start.js", "evacvr.js", "evacvr.wasm", "evacvr.data"];

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
self.addEventListener("fetch", (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== location.origin) return;
  const name = url.pathname.split("/").pop() || "./";
  if (!FILES.includes(name) && name !== "") return;
  e.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(e.request, {ignoreSearch: true});
    const fresh = fetch(e.request).then((answer) => {
      if (answer.ok) cache.put(e.request, answer.clone());
      return answer;
    });
    if (kept) {
      e.waitUntil(fresh.catch(() => {}));
      return kept;
    }
    return fresh;
  }));
});
