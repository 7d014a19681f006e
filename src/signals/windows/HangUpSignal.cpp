#include "signals/HangUpSignal.h"

#include <windows.h>

namespace gyr {
namespace {

// The one piece of global state: the console calls its handler on a thread
// of its own. It holds the first of the events to arrive, plus one.
volatile LONG hangUpEvent = 0;

BOOL WINAPI NoteHangUp(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ::InterlockedCompareExchange(&hangUpEvent, static_cast<LONG>(event) + 1, 0);
      // For a closed console, logoff or shutdown the system ends the process
      // once the handler returns: a moment for the waits to see the event
      // and the door to save. Ctrl+C and Ctrl+Break are only noted.
      if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        ::Sleep(2000);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The console's control events are the Windows form of the hang-up signals:
// its window closed (the caller's line is gone, like SIGHUP), Ctrl+C or
// Ctrl+Break, logoff and shutdown (asked to stop, like SIGINT and SIGTERM).
// A write to a closed socket fails on Windows without a signal anyway.
void WatchHangUpSignals() { ::SetConsoleCtrlHandler(NoteHangUp, TRUE); }

bool HangUpSignalled() { return hangUpEvent != 0; }

bool HangUpWasSighup() { return hangUpEvent == static_cast<LONG>(CTRL_CLOSE_EVENT) + 1; }

}  // namespace gyr
