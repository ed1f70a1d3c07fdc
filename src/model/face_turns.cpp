#include "model/face_turns.h"

#include "display/status_panel.h"
#include "display/sticker_painting.h"
#include "interaction/sound_cues.h"
#include "model/move_history.h"

FaceIndex CurrentFace = 0;
// No direction until face selection, UNDO or SCRAMBLE sets one.
TurnDirection CurrentDirection = 0;
bool Scrambling = false;
bool Undoing = false;
uint16_t MoveCount = 0;

namespace {

struct Sticker {
  FaceIndex face;
  SlotIndex slot;
};

// The 'R' turn of every face as five cycles a -> b -> c -> d of four
// stickers each: the sticker at a moves to b, b to c, c to d, d to a. The
// first two cycles turn the face itself, the other three carry the strips
// of its four neighbours. 'L' runs every cycle backwards.
constexpr Sticker TurnCycles[7][5][4] = {
    {},
    {{{1, 1}, {1, 3}, {1, 5}, {1, 7}},
     {{1, 2}, {1, 4}, {1, 6}, {1, 8}},
     {{3, 1}, {6, 1}, {4, 1}, {5, 1}},
     {{3, 2}, {6, 2}, {4, 2}, {5, 2}},
     {{3, 3}, {6, 3}, {4, 3}, {5, 3}}},
    {{{2, 1}, {2, 3}, {2, 5}, {2, 7}},
     {{2, 2}, {2, 4}, {2, 6}, {2, 8}},
     {{3, 5}, {5, 5}, {4, 5}, {6, 5}},
     {{3, 6}, {5, 6}, {4, 6}, {6, 6}},
     {{3, 7}, {5, 7}, {4, 7}, {6, 7}}},
    {{{3, 1}, {3, 3}, {3, 5}, {3, 7}},
     {{3, 2}, {3, 4}, {3, 6}, {3, 8}},
     {{1, 5}, {5, 7}, {2, 5}, {6, 3}},
     {{1, 6}, {5, 8}, {2, 6}, {6, 4}},
     {{1, 7}, {5, 1}, {2, 7}, {6, 5}}},
    {{{4, 1}, {4, 3}, {4, 5}, {4, 7}},
     {{4, 2}, {4, 4}, {4, 6}, {4, 8}},
     {{1, 1}, {6, 7}, {2, 1}, {5, 3}},
     {{1, 2}, {6, 8}, {2, 2}, {5, 4}},
     {{1, 3}, {6, 1}, {2, 3}, {5, 5}}},
    {{{5, 1}, {5, 3}, {5, 5}, {5, 7}},
     {{5, 2}, {5, 4}, {5, 6}, {5, 8}},
     {{1, 3}, {4, 7}, {2, 7}, {3, 3}},
     {{1, 4}, {4, 8}, {2, 8}, {3, 4}},
     {{1, 5}, {4, 1}, {2, 1}, {3, 5}}},
    {{{6, 1}, {6, 3}, {6, 5}, {6, 7}},
     {{6, 2}, {6, 4}, {6, 6}, {6, 8}},
     {{1, 1}, {3, 1}, {2, 5}, {4, 5}},
     {{1, 7}, {3, 7}, {2, 3}, {4, 3}},
     {{1, 8}, {3, 8}, {2, 4}, {4, 4}}},
};

constexpr int FirstStripCycle = 2;

// The face's own two cycles are what the rim step below does with the
// scratch copy; the table must not say otherwise.
constexpr bool OwnCyclesTurnTheRim() {
  for (int face = 1; face <= 6; ++face) {
    for (int cycle = 0; cycle < FirstStripCycle; ++cycle) {
      for (int place = 0; place < 4; ++place) {
        const Sticker& sticker = TurnCycles[face][cycle][place];
        if (sticker.face != face || sticker.slot != 2 * place + cycle + 1) {
          return false;
        }
      }
    }
  }
  return true;
}
static_assert(OwnCyclesTurnTheRim());

int16_t& StickerColour(const Sticker& sticker) {
  return CubeState[sticker.face][sticker.slot];
}

// The slot of the copy that slot s takes: 'R' carries slot s to s + 2
// round the rim, 'L' to s - 2.
SlotIndex RimSource(SlotIndex slot, TurnDirection direction) {
  return static_cast<SlotIndex>(direction == 'R' ? (slot + 5) % 8 + 1
                                                 : (slot + 1) % 8 + 1);
}

void CarryRound(const Sticker (&cycle)[4], TurnDirection direction) {
  if (direction == 'R') {
    const int16_t carried = StickerColour(cycle[3]);
    for (int place = 3; place > 0; --place) {
      StickerColour(cycle[place]) = StickerColour(cycle[place - 1]);
    }
    StickerColour(cycle[0]) = carried;
  } else {
    const int16_t carried = StickerColour(cycle[0]);
    for (int place = 0; place < 3; ++place) {
      StickerColour(cycle[place]) = StickerColour(cycle[place + 1]);
    }
    StickerColour(cycle[3]) = carried;
  }
}

}  // namespace

void TurnFace() {
  // Only the two directions and the six faces name a turn. Anything else
  // (no direction chosen yet, say) is no turn at all: the cube, the
  // pictures, the history and the count are left alone.
  if (CurrentFace < 1 || CurrentFace > 6) return;
  if (CurrentDirection != 'L' && CurrentDirection != 'R') return;

  int16_t scratch[10];
  for (int slot = 1; slot <= 9; ++slot) {
    scratch[slot] = CubeState[CurrentFace][slot];
  }
  for (SlotIndex slot = 1; slot <= 8; ++slot) {
    CubeState[CurrentFace][slot] = scratch[RimSource(slot, CurrentDirection)];
  }
  for (int cycle = FirstStripCycle; cycle < 5; ++cycle) {
    CarryRound(TurnCycles[CurrentFace][cycle], CurrentDirection);
  }

  if (SoundEnabled) PlaySoundCue(1);
  PaintBigViews();
  PaintNet();

  if (!Scrambling && !Undoing) {
    // A turn that the history cannot hold (no memory left, or the count
    // is at its largest) is made but not counted, so that the count and
    // the records UNDO can take back always agree.
    if (MoveCount < UINT16_MAX &&
        PushMove(MoveHistory, CurrentFace, CurrentDirection)) {
      ++MoveCount;
    }
  }
  ShowMoveCount();
}
