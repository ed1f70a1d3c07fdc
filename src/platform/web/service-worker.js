// The page offline: every file of one build, kept in a cache named by the
// build's hash and served from there, so that a visit without the network
// plays as one with it. Each file is checked against its hash before it is
// kept: a host or proxy that hands out an older file fails the install, and
// the build before stays whole. A new build waits until the page that runs
// the old one says it has all it needs (page.js), then replaces the old
// files all at once; a page never gets files of two builds.
'use strict';

const Version = '@PAGE_VERSION@';
const Files = {
@PAGE_FILES@
};
const CacheName = 'mirolaz-' + Version;
const Folder = new URL('./', self.location).pathname;

function hex(digest) {
  return Array.from(new Uint8Array(digest),
                    (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file as this build made it: from the HTTP cache when that holds it
// (the page has just fetched it), else, or when that one is another
// build's, from the server.
async function fetchChecked(name) {
  for (const mode of ['no-cache', 'reload']) {
    const response = await fetch(name, { cache: mode });
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const digest = hex(await crypto.subtle.digest(
        'SHA-256', await response.clone().arrayBuffer()));
    if (digest === Files[name]) return response;
  }
  throw new Error(name + ' on the server is not of this build');
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then(
      (cache) => Promise.all(Object.keys(Files).map(
          (name) => fetchChecked(name).then(
              (response) => cache.put(name, response))))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('mirolaz-') && name !== CacheName)
          .map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(Folder)) {
    return;
  }
  const name = url.pathname.slice(Folder.length) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(Files, name)) return;
  event.respondWith(caches.open(CacheName)
                        .then((cache) => cache.match(name))
                        .then((kept) => kept || fetch(request)));
});
