// Tests run many sessions in one process: each starts from the program's
// globals as a freshly started process has them.
#pragma once

// Releases the move history and puts back the state of play, the mouse
// layer's record and the start-up choices. The layout and the cube are
// not touched: every start-up lays them out anew.
void ResetProgramGlobals();
