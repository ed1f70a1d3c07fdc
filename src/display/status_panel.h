// The three value fields of the status panel.
#pragma once

void ShowElapsedTime();
void ShowScrambleCount();
void ShowMoveCount();
