// Fixture: the browser's headers outside the web backend.
#include <emscripten/html5.h>
