// What the program's backend (web_backend.cpp) calls on the page. The two
// waits suspend the program through Asyncify: the call returns to the
// browser, and the program goes on where it was when the promise's wake-up
// is called. The page's own objects are in page.js, input.js, speaker.js.
mergeInto(LibraryManager.library, {
  mirolaz_web_show: function (rgba, width, height, first, last) {
    MirolazScreen.show(HEAPU8.subarray(rgba, rgba + width * height * 4),
                       width, height, first, last);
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

  mirolaz_web_tone: function (hz, atMs) {
    MirolazSpeaker.tone(hz, atMs);
  },

  mirolaz_web_pointer_shown: function (shown) {
    MirolazScreen.showPointer(shown !== 0);
  },

  mirolaz_web_ended: function (code) {
    MirolazScreen.ended(code);
  },
});
