#include "signals/HangUpSignal.h"

#include <csignal>
#include <initializer_list>

namespace gyr {
namespace {

// The one piece of global state: a signal handler can do nothing else. It
// holds the first of the signals to arrive.
volatile std::sig_atomic_t hangUpSignal = 0;

extern "C" void NoteHangUp(int signal) {
  if (hangUpSignal == 0) hangUpSignal = signal;
}

}  // namespace

void WatchHangUpSignals() {
  struct sigaction action {};
  action.sa_handler = NoteHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // A file-size limit fails the write (EFBIG) instead of killing the door
  // halfway through a save it could still report.
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool HangUpSignalled() { return hangUpSignal != 0; }

bool HangUpWasSighup() { return hangUpSignal == SIGHUP; }

}  // namespace gyr
