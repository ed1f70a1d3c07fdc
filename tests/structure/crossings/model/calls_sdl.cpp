// Fixture: the model calling SDL itself.
#include <SDL.h>
