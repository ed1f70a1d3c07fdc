// Fixture: the browser's headers where they belong.
#include <emscripten.h>
