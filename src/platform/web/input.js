// The page's input for the program: keys (their physical key and the
// character typed; the PC codes are found in the program's shared key
// table), mouse buttons and, for touch and pen, a tap as a left click and
// a press held still for half a second as a right click. Each event goes
// into the program's queue at once and ends its wait.
'use strict';

var MirolazInput = {
  LongPressMs: 500,
  SlopPx: 10,  // how far a finger may drift and still hold still
  // The program's numbers, given at its start (agree): its event kinds,
  // its modifier bits, the driver's bits of the DOM buttons left, middle
  // and right, and where a key's code goes. Until then input goes nowhere.
  Kinds: {},
  Modifiers: {},
  Bits: [],
  keyCode: 0,
  keyCodeBytes: 0,
  touch: null,      // the press a finger or pen is holding
  held: 0,          // mouse buttons down on the canvas
  lastX: 320,       // where the mouse was last seen, in 640x480
  lastY: 240,

  start: function () {
    const canvas = MirolazScreen.canvas;
    window.addEventListener('keydown', (event) => this.key(event));
    canvas.addEventListener('pointerdown', (event) => this.pointerDown(event));
    canvas.addEventListener('pointermove', (event) => this.pointerMove(event));
    canvas.addEventListener('pointerup', (event) => this.pointerUp(event));
    canvas.addEventListener('pointercancel', () => this.cancel());
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    // A release elsewhere may never reach the canvas: no button stays down.
    window.addEventListener('blur', () => this.cancel());
    MirolazScreen.say(this.hint());
  },

  agree: function (kinds, modifiers, buttons, keyCode, keyCodeBytes) {
    this.Kinds = kinds;
    this.Modifiers = modifiers;
    this.Bits = [buttons.left, buttons.middle, buttons.right];
    this.keyCode = keyCode;
    this.keyCodeBytes = keyCodeBytes;
  },

  hint: function () {
    return 'Tap for a left click, hold half a second for a right click. ' +
           'F11: full screen.';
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
    const box = MirolazScreen.where();
    const x = Math.floor((event.clientX - box.left) * MirolazScreen.width / box.width);
    const y = Math.floor((event.clientY - box.top) * MirolazScreen.height / box.height);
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

  pointerDown: function (event) {
    MirolazSpeaker.unlock();
    event.preventDefault();
    const [x, y] = this.at(event);
    if (event.pointerType === 'mouse') {
      const bit = this.Bits[event.button] || 0;
      if (bit === 0) return;
      MirolazScreen.canvas.setPointerCapture(event.pointerId);
      this.send(this.Kinds.move, 0, x, y);
      this.follow((event.buttons & 7) | bit, x, y);
      return;
    }
    if (this.touch) return;  // a second finger does nothing
    this.touch = {
      id: event.pointerId, clientX: event.clientX, clientY: event.clientY,
      x: x, y: y,
      timer: setTimeout(() => this.longPress(), this.LongPressMs),
    };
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
    if (Math.hypot(event.clientX - touch.clientX,
                   event.clientY - touch.clientY) > this.SlopPx) {
      this.cancel();
    }
  },

  pointerUp: function (event) {
    const [x, y] = this.at(event);
    if (event.pointerType === 'mouse') {
      const bit = this.Bits[event.button] || 0;
      if (this.held !== 0) this.follow(event.buttons & 7 & ~bit, x, y);
      return;
    }
    const touch = this.touch;
    if (!touch || touch.id !== event.pointerId) return;
    this.cancel();
    this.click(touch.x, touch.y, 1);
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

  longPress: function () {
    const touch = this.touch;
    this.touch = null;
    if (touch) this.click(touch.x, touch.y, 2);
  },

  // A press and its release at once: the mouse driver reports it as one
  // press at its next read.
  click: function (x, y, bit) {
    this.send(this.Kinds.move, 0, x, y);
    this.send(this.Kinds.down, bit, x, y);
    this.send(this.Kinds.up, bit, x, y);
  },

  cancel: function () {
    if (this.touch) {
      clearTimeout(this.touch.timer);
      this.touch = null;
    }
    if (this.held !== 0) {
      const held = this.held;
      this.held = 0;
      this.send(this.Kinds.up, held, this.lastX, this.lastY);
    }
  },
};
