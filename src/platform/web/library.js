// What the program's backend (web_backend.cpp) calls on the page. The two
// waits suspend the program through Asyncify: the call returns to the
// browser, and the program goes on where it was when the promise's wake-up
// is called. The page's own objects are in page.js, input.js, speaker.js.
mergeInto(LibraryManager.library, {
  mirolaz_web_show: function (rgba, width, height, areas, count) {
    MirolazScreen.show(HEAPU8.subarray(rgba, rgba + width * height * 4),
                       width, height,
                       HEAP32.subarray(areas >> 2, (areas >> 2) + count * 4));
  },

  mirolaz_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      MirolazWait.sleep(ms, wakeUp);
    });
  },

  mirolaz_web_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      MirolazWait.forInput(ms, wakeUp);
    });
  },

  mirolaz_web_tones: function (changes, count) {
    MirolazSpeaker.tones(
        HEAPF64.subarray(changes >> 3, (changes >> 3) + 2 * count));
  },

  mirolaz_web_speaker_latency: function () {
    return MirolazSpeaker.latencyMs();
  },

  mirolaz_web_pointer_shown: function (shown) {
    MirolazScreen.showPointer(shown !== 0);
  },

  mirolaz_web_ended: function (code) {
    MirolazScreen.ended(code);
  },

  mirolaz_web_speaker_start: function (leadMs, level) {
    MirolazSpeaker.agree(leadMs, level);
  },

  mirolaz_web_input_start: function (move, down, up, shift, ctrl, alt,
                                     numLock, left, right, middle, keyCode,
                                     keyCodeBytes) {
    MirolazInput.agree({ move: move, down: down, up: up },
                       { shift: shift, ctrl: ctrl, alt: alt, numLock: numLock },
                       { left: left, right: right, middle: middle },
                       keyCode, keyCodeBytes);
  },
});
