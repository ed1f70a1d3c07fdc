// Fixture: a header that brings the terminal's system calls along.
#include <termios.h>
