/*
 * Keeps the turns as a linked stack whose head pointer the caller passes by reference; a push
 * allocates a record, and a pop or a clear frees it.
 */
#include "model/move_history.h"

#include <new>

MoveRecord* MoveHistory = nullptr;

bool PushMove(MoveRecord*& history, FaceIndex face, TurnDirection direction) {
  MoveRecord* record = new (std::nothrow) MoveRecord{face, direction, history};
  if (record == nullptr) return false;
  history = record;
  return true;
}

void PopMove(MoveRecord*& history, FaceIndex& face, TurnDirection& direction,
             bool& empty) {
  empty = history == nullptr;
  // With nothing to take back, face and direction keep the caller's values.
  if (empty) return;
  MoveRecord* newest = history;
  face = newest->face;
  direction = newest->direction;
  history = newest->link;
  delete newest;
}

void ClearHistory(MoveRecord*& history) {
  while (history != nullptr) {
    MoveRecord* newest = history;
    history = newest->link;
    delete newest;
  }
}
