// QUIT, RESET, UNDO, SOUND and SCRAMBLE along the top of the screen.
#pragma once

void HandleCommandBar();
