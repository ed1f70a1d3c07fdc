// The page around the program: the canvas as large as the room allows,
// the line beside it, full screen, the program's waits, and a fault shown
// as a message instead of a blank canvas.
'use strict';

var MirolazScreen = {
  canvas: null,
  context: null,
  line: null,
  width: 640,
  height: 400,
  frames: 0,  // pictures shown, for the tests
  // On a screen this fine a logical pixel may be one device pixel wider
  // than its neighbour without it showing; a whole multiple is kept where
  // it gives at least this share of the largest size that fits.
  FineRatio: 2,
  WholeShare: 0.9,
  layout: null,  // the canvas in device pixels: x, y, w, h, ratio
  coarse: null,  // the query that says a finger is the pointer

  start: function () {
    this.canvas = document.getElementById('screen');
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.line = document.getElementById('line');
    window.addEventListener('resize', () => this.fit());
    if (window.matchMedia) {
      // A change of the device pixel ratio (zoom, another monitor) needs a
      // new scale too; the query matches only the ratio of now.
      const watchRatio = () => {
        const query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
        query.addEventListener('change', () => { this.fit(); watchRatio(); },
                               { once: true });
      };
      watchRatio();
    }
    const button = document.getElementById('fullscreen');
    if (button) {
      button.addEventListener('click', () => this.toggleFullScreen());
      // Some phones' browsers have no full screen for a page.
      if (document.fullscreenEnabled === false) button.hidden = true;
    }
    // A tablet may get a mouse or lose it: the line and the controls follow.
    this.coarse = window.matchMedia ? matchMedia('(pointer: coarse)') : null;
    if (this.coarse) {
      this.coarse.addEventListener('change', () => {
        if (!MirolazWait.restartPending) this.say(MirolazInput.hint());
      });
    }
    this.fit();
  },

  // rgba: the picture's bytes in the program's memory, not a copy; only
  // the areas (x, y, w, h each) have changed.
  show: function (rgba, width, height, areas) {
    const image = new ImageData(
        new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4),
        width, height);
    if (width !== this.width || height !== this.height) {
      this.width = width;
      this.height = height;
      this.canvas.width = width;
      this.canvas.height = height;
      this.fit();
      this.context.putImageData(image, 0, 0);
    } else if (areas.length > 0) {
      // One put of the box around the areas: a put costs the browser more
      // by the call than by the pixel, and the bytes between the areas are
      // what the canvas shows already.
      let left = width, top = height, right = 0, bottom = 0;
      for (let i = 0; i < areas.length; i += 4) {
        left = Math.min(left, areas[i]);
        top = Math.min(top, areas[i + 1]);
        right = Math.max(right, areas[i] + areas[i + 2]);
        bottom = Math.max(bottom, areas[i + 1] + areas[i + 3]);
      }
      this.context.putImageData(image, 0, 0, left, top, right - left,
                                bottom - top);
    }
    if (++this.frames === 1) setTimeout(() => MirolazSpeaker.prepare(), 0);
  },

  touch: function () {
    return this.coarse !== null && this.coarse.matches;
  },

  // The picture's size in device pixels for a room of spaceX x spaceY:
  // every logical pixel an exact block of device pixels where that fills
  // the room nearly as well as anything could, or where device pixels are
  // coarse enough that uneven ones would show; else the largest size that
  // fits, which nearest-neighbour scaling shows without blur.
  sizeFor: function (spaceX, spaceY, ratio) {
    const fit = Math.min(spaceX / this.width, spaceY / this.height);
    const whole = Math.floor(fit);
    if (whole >= 1 && (ratio < this.FineRatio || whole >= this.WholeShare * fit)) {
      return { w: whole * this.width, h: whole * this.height };
    }
    let w = Math.floor(spaceX);
    let h = Math.floor(w * this.height / this.width);
    if (h > spaceY) {
      h = Math.floor(spaceY);
      w = Math.floor(h * this.width / this.height);
    }
    // In whole CSS pixels where those are whole device pixels: a browser
    // may place the edges of a box on CSS pixels.
    const step = Number.isInteger(ratio) ? ratio : 1;
    w = Math.floor(w / step) * step;
    h = Math.floor(h / step) * step;
    return { w: Math.max(w, 1), h: Math.max(h, 1) };
  },

  // The canvas centred in the room, its size and place in whole device
  // pixels (its place in whole CSS pixels where those are whole device
  // pixels), so that each device pixel shows one logical pixel whole.
  fit: function () {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('room');
    const spaceX = room.clientWidth * ratio;
    const spaceY = room.clientHeight * ratio;
    const size = this.sizeFor(spaceX, spaceY, ratio);
    // The room itself may stand anywhere: the canvas's place is chosen on
    // the viewport.
    const step = Number.isInteger(ratio) ? ratio : 1;
    const at = room.getBoundingClientRect();
    const place = (origin, space, length) => {
      const start = origin * ratio;
      const first = Math.ceil(start / step - 1e-6) * step;
      return Math.max(Math.floor((start + (space - length) / 2) / step) * step,
                      first) / ratio - origin;
    };
    const style = this.canvas.style;
    style.width = (size.w / ratio) + 'px';
    style.height = (size.h / ratio) + 'px';
    style.left = place(at.left, spaceX, size.w) + 'px';
    style.top = place(at.top, spaceY, size.h) + 'px';
    this.layout = null;
  },

  // Where the canvas is on the viewport, in device pixels, asked of the
  // layout only after a change of size, not for each pointer event.
  where: function () {
    if (!this.layout) {
      const ratio = window.devicePixelRatio || 1;
      const r = this.canvas.getBoundingClientRect();
      this.layout = {
        x: Math.round(r.left * ratio), y: Math.round(r.top * ratio),
        w: Math.round(r.width * ratio), h: Math.round(r.height * ratio),
        ratio: ratio,
      };
    }
    return this.layout;
  },

  // The logical pixel shown under a point of the viewport (CSS pixels):
  // nearest-neighbour scaling gives a device pixel the logical pixel under
  // its centre (the lower one where the centre falls on the line between
  // two), so a point maps first to its device pixel, then through that
  // pixel's centre.
  logicalAt: function (clientX, clientY) {
    const box = this.where();
    const shown = (device, size, count) =>
        Math.ceil((device + 0.5) * count / size) - 1;
    return [shown(Math.floor(clientX * box.ratio) - box.x, box.w, this.width),
            shown(Math.floor(clientY * box.ratio) - box.y, box.h, this.height)];
  },

  // The program hides the pointer while it draws and shows it again after:
  // the page follows only at its waits, when the browser could show it, so
  // a turn changes no style at all.
  pointerShown: true,
  pointerApplied: true,
  showPointer: function (shown) {
    this.pointerShown = shown;
  },
  applyPointer: function () {
    if (this.pointerApplied === this.pointerShown) return;
    this.pointerApplied = this.pointerShown;
    this.canvas.style.cursor = this.pointerShown ? '' : 'none';
  },

  // A longer line may wrap and leave the canvas less room.
  say: function (text) {
    this.line.textContent = text;
    this.fit();
  },

  ended: function (code) {
    this.say('The program has ended' + (code !== 0 ? ' (exit code ' + code + ')' : '') +
             (this.touch() ? '. Tap the picture to start it again.'
                           : '. Press a key or click to start it again.'));
    MirolazWait.restartPending = true;
  },

  toggleFullScreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      // A phone is held sideways for the picture, where the browser lets
      // a page ask for that.
      document.documentElement.requestFullscreen({ navigationUI: 'hide' })
          .then(() => {
            if (this.touch() && screen.orientation && screen.orientation.lock) {
              return screen.orientation.lock('landscape');
            }
          })
          .catch(() => {});
    }
  },

  // What stops the program, in the box where the canvas was. The first
  // fault is the one to read: what follows from it (the runtime's own
  // error after an abort) does not replace it. Works before start-up too.
  faulted: false,
  fault: function (what) {
    this.stop('Mirolaz has stopped: ' + what +
              '. Reload the page to start it again.');
  },
  stop: function (message) {
    if (this.faulted) return;
    this.faulted = true;
    const box = document.getElementById('fault');
    box.textContent = message;
    box.hidden = false;
    document.getElementById('screen').hidden = true;
    document.getElementById('bar').hidden = true;
  },
};

// The program's waits. A wake-up is always called from a task of its own
// (a message to ourselves), never from inside an input handler or a timer
// callback: timers set from timer callbacks nested deeper than a few levels
// are held back to 4 ms, which would make short waits end late.
var MirolazWait = {
  wakeUp: null,
  forEvents: false,
  timer: 0,
  channel: new MessageChannel(),
  pending: null,
  restartPending: false,
  wakes: 0,  // times the program went on after a wait, for the tests

  start: function () {
    this.channel.port1.onmessage = () => {
      const wakeUp = this.pending;
      this.pending = null;
      if (wakeUp) {
        ++this.wakes;
        wakeUp();
      }
    };
  },

  sleep: function (ms, wakeUp) {
    MirolazScreen.applyPointer();
    this.wakeUp = wakeUp;
    this.forEvents = false;
    this.timer = setTimeout(() => this.resume(), Math.ceil(ms));
  },

  forInput: function (ms, wakeUp) {
    MirolazScreen.applyPointer();
    this.wakeUp = wakeUp;
    this.forEvents = true;
    if (ms >= 0) this.timer = setTimeout(() => this.resume(), Math.ceil(ms));
  },

  // Input has reached the program's queue.
  input: function () {
    if (this.restartPending) {
      this.restartPending = false;
      MirolazScreen.say(MirolazInput.hint());
    }
    if (this.forEvents) this.resume();
  },

  resume: function () {
    if (!this.wakeUp) return;
    clearTimeout(this.timer);
    this.pending = this.wakeUp;
    this.wakeUp = null;
    this.forEvents = false;
    this.channel.port2.postMessage(0);
  },
};

// Loading: the places where the page cannot run say why, in words a
// player or a publisher can act on, rather than waiting for ever.
var MirolazLoad = {
  wasmFile: 'mirolaz.wasm',

  // Why the page cannot run where it is, or '' when it can.
  obstacle: function () {
    if (location.protocol === 'file:') {
      return 'Mirolaz cannot run from a file on the disk: the page must come ' +
             'from a web server. Serve its folder with scripts/web, or put ' +
             'its files on any static web host, and open it from there.';
    }
    if (typeof WebAssembly !== 'object' ||
        typeof WebAssembly.instantiate !== 'function') {
      return 'Mirolaz cannot run in this browser: it needs WebAssembly, ' +
             'which this browser lacks or has turned off.';
    }
    return '';
  },

  // The program's code, fetched here rather than by the runtime so that a
  // failure names the file and the server's answer.
  instantiate: function (imports, done) {
    const file = this.wasmFile;
    fetch(file, { credentials: 'same-origin' }).then((response) => {
      if (!response.ok) {
        throw new MirolazLoad.Failure(
            file + ' could not be loaded: the server answered HTTP ' +
            response.status + (response.statusText ? ' ' + response.statusText : '') +
            (response.status === 404
                 ? '. It belongs beside index.html and mirolaz.js on the server'
                 : '. Reload the page to try again'));
      }
      // Streaming needs the right type; a host that gets it wrong still
      // gets the program, compiled from the bytes.
      const type = response.headers.get('Content-Type') || '';
      const compiled = type.split(';')[0].trim() === 'application/wasm' &&
              WebAssembly.instantiateStreaming
          ? WebAssembly.instantiateStreaming(response, imports)
          : response.arrayBuffer().then(
                (bytes) => WebAssembly.instantiate(bytes, imports));
      return compiled.catch((error) => {
        throw new MirolazLoad.Failure(file + ' could not be started (' +
                                      error + ')');
      });
    }, () => {
      throw new MirolazLoad.Failure(
          file + ' could not be loaded: no answer from the server. Check ' +
          'the connection and reload the page');
    }).then((result) => {
      done(result.instance, result.module);
      // The program has drawn its first picture: the offline copy costs
      // that nothing.
      setTimeout(() => MirolazLoad.keepOffline(), 0);
    }, (error) => {
      MirolazScreen.stop('Mirolaz cannot start: ' +
                         (error instanceof MirolazLoad.Failure
                              ? error.message : String(error)) + '.');
    });
    return {};  // the exports come later, through done
  },

  Failure: class extends Error {},

  // The service worker keeps the page's files for visits without the
  // network. A new build's worker waits for this page's word that it has
  // all its files (it has: the program runs), and then replaces the old
  // files at once; the next visit is all of the new build.
  keepOffline: function () {
    if (!('serviceWorker' in navigator)) return;
    const takeOver = (worker) => {
      if (worker && navigator.serviceWorker.controller) {
        worker.postMessage('take over');
      }
    };
    navigator.serviceWorker.register('service-worker.js').then((registration) => {
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      });
    }, () => {});  // without it the page runs as before, online only
  },
};

(function () {
  const obstacle = MirolazLoad.obstacle();
  if (obstacle) {
    MirolazScreen.stop(obstacle);
    // The runtime is not to try: it would only add errors of its own.
    Module['instantiateWasm'] = function () { return {}; };
    return;
  }
  Module['instantiateWasm'] = (imports, done) =>
      MirolazLoad.instantiate(imports, done);
  Module['preRun'] = [function () {
    MirolazWait.start();
    MirolazScreen.start();
    MirolazInput.start();
  }];
})();
Module['onAbort'] = function (what) {
  MirolazScreen.fault(String(what));
};

window.addEventListener('error', function (event) {
  MirolazScreen.fault(event.message || 'an error in the page');
});
window.addEventListener('unhandledrejection', function (event) {
  MirolazScreen.fault(String(event.reason));
});
