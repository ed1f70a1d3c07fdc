// Fixture: what the program logic may include.
#include <cstdint>

#include "platform/graph.h"
