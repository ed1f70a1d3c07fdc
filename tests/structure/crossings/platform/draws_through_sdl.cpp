// Fixture: a platform service that gets SDL through the backend.
#include "platform/sdl/window.h"
