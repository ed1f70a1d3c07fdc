// The value fields of the status panel: each is blanked with a white bar
// and written again in the default font.
#include "display/status_panel.h"

#include <string>

#include "display/scene.h"
#include "interaction/face_selection.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "platform/graph.h"
#include "platform/system.h"

namespace {

struct ValueField {
  int16_t left, top, right, bottom;  // the bar, both corners included
  int16_t textX, textY;              // top-left corner of the text
  int width;                         // characters of each number
};

// The bars start right of the labels' colons (x 517). The scramble bar
// reaches down over the moves field.
constexpr ValueField StatusPanel[] = {
    {518, 85, 609, 97, 539, 86, 2},     // elapsed time, three numbers
    {520, 101, 609, 126, 588, 102, 2},  // scramble
    {520, 116, 609, 126, 572, 117, 4},  // moves
};
enum FieldName { ElapsedField, ScrambleField, MovesField };

void WriteField(FieldName name, const std::string& text) {
  const ValueField& field = StatusPanel[name];
  SetFillStyle(SolidFill, White);
  Bar(field.left, field.top, field.right, field.bottom);
  SetColor(static_cast<uint16_t>(OutlineColour));
  OutTextXY(field.textX, field.textY, text);
}

}  // namespace

void ShowElapsedTime() {
  int width = StatusPanel[ElapsedField].width;
  WriteField(ElapsedField, Str(ElapsedTime.hours, width) + ":" +
                               Str(ElapsedTime.minutes, width) + ":" +
                               Str(ElapsedTime.seconds, width));
}

void ShowScrambleCount() {
  WriteField(ScrambleField,
             Str(ScrambleCount, StatusPanel[ScrambleField].width));
}

void ShowMoveCount() {
  WriteField(MovesField, Str(MoveCount, StatusPanel[MovesField].width));
}
