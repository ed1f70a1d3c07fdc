// The page's input for the program: keys (their physical key and the
// character typed; the PC codes are found in the program's shared key
// table), mouse buttons, and the gestures that give a finger all that the
// mouse does (see hint). Each event goes into the program's queue at once
// and ends its wait.
'use strict';

var MirolazInput = {
  LongPressMs: 500,
  TapThenHoldMs: 300,  // a tap and the press that holds the left button
  SlopPx: 10,          // how far a finger may drift and still hold still
  // The smallest a target for a finger may be, in CSS pixels.
  TargetPx: 24,
  // The program's numbers, given at its start (agree): its event kinds,
  // its modifier bits, the driver's bits of the DOM buttons left, middle
  // and right, and where a key's code goes. Until then input goes nowhere.
  Kinds: {},
  Modifiers: {},
  Bits: [],
  Left: 0,
  Right: 0,
  keyCode: 0,
  keyCodeBytes: 0,
  // The middles of the faces the program turns, the rectangles it tests
  // (inclusive, 640x480): a finger's press near one, within a target of
  // at least TargetPx, is taken inside it.
  Faces: [
    [489, 279, 539, 329], [439, 195, 514, 229], [389, 229, 414, 329],
    [175, 100, 225, 150], [75, 100, 100, 175], [125, 216, 200, 233],
  ],
  touch: null,   // the first finger: where, and the button it holds
  second: null,  // a second finger while the first is down: its button
  lastTap: null, // when and where the last tap ended
  held: 0,       // buttons down, whatever holds them
  lastX: 320,    // where the pointer was last put, in 640x480
  lastY: 240,

  start: function () {
    const canvas = MirolazScreen.canvas;
    window.addEventListener('keydown', (event) => this.key(event));
    canvas.addEventListener('pointerdown', (event) => this.pointerDown(event));
    canvas.addEventListener('pointermove', (event) => this.pointerMove(event));
    canvas.addEventListener('pointerup', (event) => this.pointerUp(event));
    canvas.addEventListener('pointercancel', () => this.cancel());
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    for (const button of document.querySelectorAll('#commands button')) {
      this.commandButton(button);
    }
    // A release elsewhere may never reach the canvas: no button stays down.
    window.addEventListener('blur', () => this.cancel());
    MirolazScreen.say(this.hint());
  },

  agree: function (kinds, modifiers, buttons, keyCode, keyCodeBytes) {
    this.Kinds = kinds;
    this.Modifiers = modifiers;
    this.Bits = [buttons.left, buttons.middle, buttons.right];
    this.Left = buttons.left;
    this.Right = buttons.right;
    this.keyCode = keyCode;
    this.keyCodeBytes = keyCodeBytes;
  },

  // How to play, for the pointer in hand.
  hint: function () {
    if (MirolazScreen.touch()) {
      return 'Tap the middle of a face: it turns counter-clockwise. Hold ' +
             'half a second: clockwise, repeating. Tap, then hold: ' +
             'counter-clockwise, repeating. A second finger: both buttons.';
    }
    return 'Click the middle of a face: the left button turns it ' +
           'counter-clockwise, the right one clockwise; held, it repeats. ' +
           'The round buttons at the top are the commands. ' +
           'ESC: quit. F11: full screen.';
  },

  key: function (event) {
    MirolazSpeaker.unlock();
    if (event.key === 'F11') {
      event.preventDefault();
      MirolazScreen.toggleFullScreen();
      return;
    }
    const typed = [...event.key].length === 1 ? event.key.codePointAt(0) : 0;
    const bits = this.Modifiers;
    const modifiers = (event.shiftKey ? bits.shift : 0) |
        (event.ctrlKey ? bits.ctrl : 0) | (event.altKey ? bits.alt : 0) |
        (event.getModifierState && event.getModifierState('NumLock')
             ? bits.numLock : 0);
    if (this.keyCode !== 0) {
      stringToUTF8(event.code || '', this.keyCode, this.keyCodeBytes);
      Module._mirolaz_web_key(typed, modifiers);
    }
    // The browser's own shortcuts with Ctrl or Meta stay the browser's, and
    // a dead key must reach it to compose the next key's character.
    if (!event.ctrlKey && !event.metaKey && event.key !== 'Dead') {
      event.preventDefault();
    }
    MirolazWait.input();
  },

  // 640x480 coordinates of a pointer event on the canvas.
  at: function (event) {
    return MirolazScreen.logicalAt(event.clientX, event.clientY);
  },

  // A finger's point: inside a face's rectangle when it is within the
  // target around it, which is at least TargetPx each way on the page
  // (and a device pixel more, so that as many whole ones fall into it).
  touchAt: function (event) {
    const [x, y] = this.at(event);
    const box = MirolazScreen.where();
    const perX = MirolazScreen.width / box.w, perY = MirolazScreen.height / box.h;
    // The middle of the device pixel under the finger, in logical pixels.
    const atX = (Math.floor(event.clientX * box.ratio) - box.x + 0.5) * perX;
    const atY = (Math.floor(event.clientY * box.ratio) - box.y + 0.5) * perY;
    const reachX = (this.TargetPx * box.ratio + 1) * perX;
    const reachY = (this.TargetPx * box.ratio + 1) * perY;
    for (const face of this.Faces) {
      const left = face[0], top = face[1], right = face[2], bottom = face[3];
      const halfX = Math.max(right + 1 - left, reachX) / 2;
      const halfY = Math.max(bottom + 1 - top, reachY) / 2;
      if (Math.abs(atX - (left + right + 1) / 2) <= halfX &&
          Math.abs(atY - (top + bottom + 1) / 2) <= halfY) {
        return [Math.min(Math.max(x, left), right),
                Math.min(Math.max(y, top), bottom)];
      }
    }
    return [x, y];
  },

  // A move alone does not wake the program: it reads where the pointer is
  // when a button or a key brings it to look, and the queue keeps the
  // order. So hovering costs the program nothing.
  send: function (kind, button, x, y) {
    this.lastX = x;
    this.lastY = y;
    Module._mirolaz_web_pointer(kind, button, x, y);
    if (kind !== this.Kinds.move) MirolazWait.input();
  },

  press: function (bits, x, y) {
    const added = bits & ~this.held;
    if (added === 0) return;
    this.held |= added;
    this.send(this.Kinds.move, 0, x, y);
    this.send(this.Kinds.down, added, x, y);
  },

  release: function (bits) {
    const gone = bits & this.held;
    if (gone === 0) return;
    this.held &= ~gone;
    this.send(this.Kinds.up, gone, this.lastX, this.lastY);
  },

  pointerDown: function (event) {
    MirolazSpeaker.unlock();
    event.preventDefault();
    if (event.pointerType === 'mouse') {
      const bit = this.Bits[event.button] || 0;
      if (bit === 0) return;
      const [x, y] = this.at(event);
      MirolazScreen.canvas.setPointerCapture(event.pointerId);
      this.send(this.Kinds.move, 0, x, y);
      this.follow((event.buttons & 7) | bit, x, y);
      return;
    }
    if (!this.touch) {
      this.fingerDown(event);
    } else if (!this.second) {
      this.secondFinger(event);
    }
  },

  // The first finger: a tap, a long press (the right button held), or,
  // right after a tap at the same place, the left button held.
  fingerDown: function (event) {
    const [x, y] = this.touchAt(event);
    const touch = {
      id: event.pointerId, clientX: event.clientX, clientY: event.clientY,
      x: x, y: y, bit: 0, timer: 0,
    };
    this.touch = touch;
    const tap = this.lastTap;
    this.lastTap = null;
    if (tap && event.timeStamp - tap.time <= this.TapThenHoldMs &&
        Math.hypot(event.clientX - tap.clientX,
                   event.clientY - tap.clientY) <= 3 * this.SlopPx) {
      touch.bit = this.Left;
      this.press(this.Left, x, y);
      return;
    }
    touch.timer = setTimeout(() => {
      touch.timer = 0;
      touch.bit = this.Right;
      this.press(this.Right, touch.x, touch.y);
    }, this.LongPressMs);
  },

  // A second finger adds the button the first does not hold; with the
  // first still undecided, both go down at once.
  secondFinger: function (event) {
    const touch = this.touch;
    if (touch.bit === 0) {
      clearTimeout(touch.timer);
      touch.timer = 0;
      touch.bit = this.Left;
    }
    const bit = touch.bit === this.Left ? this.Right : this.Left;
    this.second = { id: event.pointerId, bit: bit };
    this.press(touch.bit | bit, touch.x, touch.y);
  },

  pointerMove: function (event) {
    if (event.pointerType === 'mouse') {
      const [x, y] = this.at(event);
      this.send(this.Kinds.move, 0, x, y);
      // A button pressed off the canvas and brought onto it is no press.
      if (this.held !== 0) this.follow(event.buttons & 7, x, y);
      return;
    }
    const touch = this.touch;
    if (!touch || touch.id !== event.pointerId) return;
    if (touch.bit !== 0) {
      // A held button follows the finger, as it follows the mouse.
      const [x, y] = this.touchAt(event);
      if (x !== this.lastX || y !== this.lastY) {
        this.send(this.Kinds.move, 0, x, y);
      }
    } else if (Math.hypot(event.clientX - touch.clientX,
                          event.clientY - touch.clientY) > this.SlopPx) {
      this.cancel();  // a finger on its way is not a press
    }
  },

  pointerUp: function (event) {
    if (event.pointerType === 'mouse') {
      const bit = this.Bits[event.button] || 0;
      const [x, y] = this.at(event);
      if (this.held !== 0) this.follow(event.buttons & 7 & ~bit, x, y);
      return;
    }
    const touch = this.touch;
    if (this.second && this.second.id === event.pointerId) {
      this.release(this.second.bit);
      this.second = null;
      return;
    }
    if (!touch || touch.id !== event.pointerId) return;
    const tapped = touch.bit === 0;
    this.cancel();
    if (tapped) {
      this.click(touch.x, touch.y, this.Left);
      this.lastTap = {
        time: event.timeStamp, clientX: touch.clientX, clientY: touch.clientY,
      };
    }
  },

  // The mouse buttons held now (the DOM's bits are the driver's: 1 left,
  // 2 right, 4 middle). Only the first press and the last release of a
  // chord are pointer downs and ups; the buttons pressed or released in
  // between come with moves.
  follow: function (buttons, x, y) {
    const released = this.held & ~buttons, pressed = buttons & ~this.held;
    this.held = buttons;
    if (released !== 0) this.send(this.Kinds.up, released, x, y);
    if (pressed !== 0) this.send(this.Kinds.down, pressed, x, y);
  },

  // A press and its release at once: the mouse driver reports it as one
  // press at its next read.
  click: function (x, y, bit) {
    this.send(this.Kinds.move, 0, x, y);
    this.send(this.Kinds.down, bit, x, y);
    this.send(this.Kinds.up, bit, x, y);
  },

  // A button beside the picture holds the left button at the middle of
  // the scene's button while it is pressed, as a mouse there would.
  commandButton: function (button) {
    const x = Number(button.dataset.x), y = Number(button.dataset.y);
    let pointer = null;
    const end = (event) => {
      if (pointer !== event.pointerId) return;
      pointer = null;
      button.classList.remove('held');
      this.release(this.Left);
    };
    button.addEventListener('pointerdown', (event) => {
      MirolazSpeaker.unlock();
      event.preventDefault();
      if (pointer !== null || this.held !== 0 || this.touch ||
          (event.pointerType === 'mouse' && event.button !== 0)) {
        return;
      }
      pointer = event.pointerId;
      button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      this.press(this.Left, x, y);
    });
    button.addEventListener('pointerup', end);
    button.addEventListener('pointercancel', end);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  },

  cancel: function () {
    if (this.touch) {
      clearTimeout(this.touch.timer);
      this.touch = null;
    }
    this.second = null;
    this.release(this.held);
  },
};
