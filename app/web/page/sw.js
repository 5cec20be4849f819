// Keeps the page's files so that a second visit starts without the network. One build's files
// are kept together under a name that carries the build (tools/web-build.sh writes it in place
// of the placeholder), so a new build changes this file: the browser then installs the new files
// whole beside the old ones and drops the old ones once it has them. Until then every kept file
// is answered from the cache alone, with no request behind it: a visit reads nothing twice and
// never mixes two builds' files. Everything else (the responses' posts, the site settings) goes
// to the network untouched.
"use strict";
const CACHE = "evacvr-@BUILD@";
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
  if (!FILES.includes(name)) return;
  e.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(e.request, {ignoreSearch: true});
    return kept || fetch(e.request);
  }));
});
