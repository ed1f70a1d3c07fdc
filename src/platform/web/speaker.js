// The PC speaker on Web Audio: one square-wave oscillator whose frequency
// and gain change at the program's timestamps, so a sweep's steps keep
// their lengths and the wave its phase (no clicks at a change). Browsers
// start audio only from a key or a click: the context is resumed in those
// handlers. Before that, and with no Web Audio, tones are silence.
'use strict';

var MirolazSpeaker = {
  // The program's numbers, given at its start (agree): the wave's height,
  // the desktop build's, and how far after the program's time a change is
  // made, the desktop build's lead.
  Level: 0,
  LeadSeconds: 0,
  IdleSeconds: 2,       // silence after which the context is suspended
  QuietMs: 20,          // after a cue's end is rendered, it leaves the output
  context: null,
  oscillator: null,
  gain: null,
  offset: 0,        // context time minus the program's time, in seconds
  lastHz: 0,
  lastWhen: 0,      // context time of the last change handed over
  lastAt: -Infinity,
  idleTimer: 0,
  quietTimer: 0,
  connected: false,  // the wave goes to the output
  schedule: [],     // what was handed to Web Audio, for the tests
  ScheduleLimit: 4096,

  agree: function (leadMs, level) {
    this.LeadSeconds = leadMs / 1000;
    this.Level = level;
  },

  // Making the context takes the browser tens of milliseconds: it is done
  // once the front page shows, not in the first key's handler, which would
  // hold up the program's answer to that key.
  prepare: function () {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (this.context || !AudioContext) return;
    try {
      this.context = new AudioContext();
    } catch (e) {
      return;  // no audio: silence
    }
    this.oscillator = this.context.createOscillator();
    this.oscillator.type = 'square';
    this.gain = this.context.createGain();
    this.gain.gain.value = 0;
    this.oscillator.connect(this.gain);
    this.oscillator.start();
    // Made without a key or a click, it starts suspended.
    if (this.context.state === 'running') this.idle();
  },

  // Called in each key and click handler. Some browsers also suspend audio
  // after an interruption (a call) and let it start again only from a key
  // or a click.
  unlock: function () {
    if (!this.context) this.prepare();
    if (this.context && this.context.state !== 'running') {
      this.context.resume().catch(() => {});
      this.idle();
    }
  },

  // The tone becomes hz (0: off) at the program's time atMs.
  tone: function (hz, atMs) {
    const context = this.context;
    if (!context) return;
    const at = atMs / 1000;
    // The program's clock and the context's run at one rate within a cue,
    // but not across a suspension: the offset is fixed afresh at each cue's
    // first change (never before a change already handed over), and when a
    // change would fall in the past (a program held up mid-cue: the tone
    // before it lasts that much longer, the rest keep their lengths).
    let when = at + this.offset;
    if (this.lastHz === 0 || when < context.currentTime + 0.005) {
      this.offset = Math.max(context.currentTime + this.LeadSeconds,
                             this.lastWhen) - at;
      when = at + this.offset;
    }
    this.lastWhen = when;
    if (hz !== 0 && !this.connected) {
      this.gain.connect(context.destination);
      this.connected = true;
    }
    // The gain changes only where the tone goes on or off: a change in
    // every render quantum would make Web Audio work out the gain sample
    // by sample through a whole sweep.
    if (hz !== 0) {
      this.oscillator.frequency.setValueAtTime(hz, when);
      if (this.lastHz === 0) this.gain.gain.setValueAtTime(this.Level, when);
    } else if (this.lastHz !== 0) {
      this.gain.gain.setValueAtTime(0, when);
    }
    if (this.schedule.length < this.ScheduleLimit) {
      this.schedule.push({ hz: hz, at: atMs, when: when });
    }
    this.lastHz = hz;
    this.lastAt = at;
    if (hz !== 0 && context.state !== 'running') {
      context.resume().catch(() => {});
    }
  },

  // A cue's changes, handed over together: pairs of hz and atMs.
  tones: function (pairs) {
    for (let i = 0; i + 1 < pairs.length; i += 2) {
      this.tone(pairs[i], pairs[i + 1]);
    }
    if (this.context) this.idle();
  },

  // How long after its program time a change leaves the device, in ms,
  // by the context's own account of when its output is heard; 0 when no
  // sound can come.
  latencyMs: function () {
    const context = this.context;
    if (!context || context.state !== 'running' || this.lastAt === -Infinity) {
      return 0;
    }
    if (context.getOutputTimestamp) {
      const stamp = context.getOutputTimestamp();
      if (stamp.performanceTime > 0) {
        return Math.max(0, stamp.performanceTime +
                               (this.offset - stamp.contextTime) * 1000);
      }
    }
    const output = context.outputLatency || context.baseLatency || 0;
    return Math.max(0, (this.offset - context.currentTime + output) * 1000 +
                           performance.now());
  },

  // A silent context still runs its audio thread: suspend it once the
  // speaker has been off for a while, so an idle page costs nothing.
  idle: function () {
    clearTimeout(this.idleTimer);
    this.quiet();
    if (this.lastHz !== 0) return;
    this.idleTimer = setTimeout(() => {
      if (this.lastHz === 0 && this.context.state === 'running') {
        this.context.suspend().catch(() => {});
      }
    }, this.IdleSeconds * 1000);
  },

  // Between cues the wave is also taken off the output: a running context
  // renders an oscillator connected at gain 0 as dearly as one heard, and
  // one with nothing connected for less. Only once the cue's end has been
  // rendered, so that nothing of it is cut.
  quiet: function () {
    clearTimeout(this.quietTimer);
    if (this.lastHz !== 0 || !this.connected) return;
    const context = this.context;
    const ms = Math.max(0, this.lastWhen - context.currentTime) * 1000;
    this.quietTimer = setTimeout(() => {
      if (this.lastHz !== 0 || !this.connected) return;
      if (context.currentTime >= this.lastWhen) {
        this.gain.disconnect();
        this.connected = false;
      } else if (context.state === 'running') {
        this.quiet();
      }
    }, ms + this.QuietMs);
  },
};
