// Fixture: a file that gets them through that header.
#include "interaction/raw_mode.h"
