// The site's service worker: it caches the whole site when installed and answers from that cache,
// so that the page opens and computes offline. The build names the cache from the site's content:
// a new build is a new worker with a new cache, which replaces the old one when it activates.
"use strict";
const CACHE = "@CACHE@";
const FILES = "@FILES@";

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache, so that a new build never caches an old file.
  const requests = FILES.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  const old = (name) => name.startsWith("neocap-") && name !== CACHE;
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter(old).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
