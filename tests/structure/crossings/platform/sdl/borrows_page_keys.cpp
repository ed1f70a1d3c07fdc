// Fixture: the window's backend borrowing from the page's.
#include "platform/web/keys.h"
