// Fixture: SDL seen where it belongs.
#include <SDL.h>
