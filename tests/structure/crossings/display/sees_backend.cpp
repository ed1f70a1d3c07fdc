// Fixture: a repaint that reaches into a backend.
#include "platform/scripted/scripted_backend.h"
