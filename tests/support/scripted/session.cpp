/*
 * Turns the exception of a script that has run out into exit code -1.
 */
#include "support/scripted/session.h"

#include "model/move_history.h"
#include "shell/startup.h"

int RunSession(platform::ScriptedBackend&) {
  int code = -1;
  try {
    code = RunMirolaz();
  } catch (const platform::ScriptEnded&) {
    code = -1;
  }
  ClearHistory(MoveHistory);
  return code;
}
