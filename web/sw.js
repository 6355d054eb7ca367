// Keeps this build's page and game files so the game opens without a
// network; the leaderboard and the connection check always go to the server.
// The cache is named after the build, and a new build's worker drops the
// older caches once it takes over.
"use strict";
var BUILD = "@BUILD@";
var CACHE = "dyeworks-" + BUILD;
var FILES = [
  "./",
  "index.html",
  "style.css?v=" + BUILD,
  "loader.js?v=" + BUILD,
  "game.js?v=" + BUILD,
  "game.wasm?v=" + BUILD,
  "game.data?v=" + BUILD,
];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("dyeworks-") === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

function sameOrigin(url) { return url.origin === self.location.origin; }

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (!sameOrigin(url)) return;
  // The connection check must reach the server, never a copy.
  if (url.pathname.endsWith("/ping.txt")) {
    event.respondWith(fetch(request, { cache: "no-store" }));
    return;
  }
  // The page itself: the server's newest when it answers, so a new build
  // is picked up at once; this build's copy when it does not.
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).catch(function () {
      return caches.match("index.html", { cacheName: CACHE });
    }));
    return;
  }
  // The build's own files never change under their names: the copy first.
  event.respondWith(caches.match(request, { cacheName: CACHE }).then(function (hit) {
    return hit || fetch(request);
  }));
});
