// The page around the program: the canvas at the largest whole scale that
// fits, the line below it, full screen, the program's waits, and a fault
// shown as a message instead of a blank canvas.
'use strict';

var MirolazScreen = {
  canvas: null,
  context: null,
  line: null,
  width: 640,
  height: 400,
  frames: 0,  // pictures shown, for the tests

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
    if (button) button.addEventListener('click', () => this.toggleFullScreen());
    this.fit();
  },

  // rgba: the picture's bytes in the program's memory, not a copy; only
  // the rows first..last have changed.
  show: function (rgba, width, height, first, last) {
    if (width !== this.width || height !== this.height) {
      this.width = width;
      this.height = height;
      this.canvas.width = width;
      this.canvas.height = height;
      this.fit();
      first = 0;
      last = height - 1;
    }
    this.context.putImageData(
        new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
                                            width * height * 4),
                      width, height),
        0, 0, 0, first, width, last - first + 1);
    if (++this.frames === 1) setTimeout(() => MirolazSpeaker.prepare(), 0);
  },

  // Every logical pixel an exact block of device pixels: the canvas's CSS
  // size is a whole multiple of its pixels in device pixels.
  fit: function () {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('room');
    const spaceX = room.clientWidth * ratio;
    const spaceY = room.clientHeight * ratio;
    let scale = Math.floor(Math.min(spaceX / this.width, spaceY / this.height));
    // Smaller than one pixel a pixel: shrink, since there is no other way.
    if (scale < 1) scale = Math.min(spaceX / this.width, spaceY / this.height);
    this.canvas.style.width = (this.width * scale / ratio) + 'px';
    this.canvas.style.height = (this.height * scale / ratio) + 'px';
    this.box = null;
  },

  // Where the canvas is on the page, asked of the layout only after a
  // change of size, not for each pointer event.
  box: null,
  where: function () {
    if (!this.box) this.box = this.canvas.getBoundingClientRect();
    return this.box;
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
             '. Press a key or click to start it again.');
    MirolazWait.restartPending = true;
  },

  toggleFullScreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  },

  fault: function (what) {
    const box = document.getElementById('fault');
    box.textContent = 'Mirolaz has stopped: ' + what +
        '. Reload the page to start it again.';
    box.hidden = false;
    this.canvas.hidden = true;
  },
};

// The program's waits. A wake-up is always called from a task of its own
// (a message to ourselves), never from inside an input handler or a timer
// callback: timers set from timer callbacks nested deeper than a few levels
// are held back to 4 ms, which would stretch the speaker's 2 ms steps.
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

Module['preRun'] = [function () {
  MirolazWait.start();
  MirolazScreen.start();
  MirolazInput.start();
}];
Module['onAbort'] = function (what) {
  MirolazScreen.fault(String(what));
};

window.addEventListener('error', function (event) {
  MirolazScreen.fault(event.message || 'an error in the page');
});
