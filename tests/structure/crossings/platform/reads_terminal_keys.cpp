// Fixture: a platform service that reaches into a backend's folder.
#include "platform/terminal/keys.h"
