/*
 * Carries the door's input and output over a Windows console or redirected standard handles.
 * Console keys are turned into bytes by ReadConsoleKeys(); other input is collected by a detached
 * thread and fetched by ReadPipe(). Both fill pending_, from which Read() hands bytes out, so
 * input beyond the caller's buffer waits for the next call. The constructor saves the console's
 * modes and code pages before changing them, and RestoreConsole() puts them back, either on
 * destruction or when Read() finds a hang-up signal.
 */
#include "link/windows/ConsoleConnection.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "link/detail/TimeLeft.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using link_detail::Clock;
using link_detail::MsLeft;

// How soon a wait sees a hang-up signal or a byte on a pipe.
constexpr int kSliceMs = 50;
constexpr UINT kUtf8Page = 65001;
constexpr UINT kCp437Page = 437;

// With 120 ms left the slice is 50, with 20 left it is 20, and with no limit (-1) it is 50, so a
// hang-up signal is noticed even in an endless wait.
int Slice(int leftMs) { return leftMs < 0 ? kSliceMs : std::min(leftMs, kSliceMs); }

// The sequence a terminal sends for a key the console gives without a
// character (a console without VT input).
const char* SequenceOf(WORD virtualKey) {
  switch (virtualKey) {
    case VK_UP:
      return "\x1b[A";
    case VK_DOWN:
      return "\x1b[B";
    case VK_RIGHT:
      return "\x1b[C";
    case VK_LEFT:
      return "\x1b[D";
    case VK_HOME:
      return "\x1b[H";
    case VK_END:
      return "\x1b[F";
    case VK_DELETE:
      return "\x1b[3~";
    default:
      return nullptr;
  }
}

}  // namespace

// Shared by the reading thread and the connection; the mutex guards both bytes and ended.
struct ConsoleConnection::PipeReader {
  std::mutex mutex;
  std::condition_variable changed;
  std::string bytes;   // read, not yet taken
  bool ended = false;  // end of input, or a read that failed
};

ConsoleConnection::ConsoleConnection(bool utf8, bool interruptKeys)
    : input_(::GetStdHandle(STD_INPUT_HANDLE)),
      output_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      utf8_(utf8) {
  // GetConsoleMode() fails on a handle that is no console, so one call both saves the mode and
  // tells the two kinds of input apart.
  inputConsole_ = ::GetConsoleMode(input_, &savedInputMode_) != 0;
  outputConsole_ = ::GetConsoleMode(output_, &savedOutputMode_) != 0;
  if (!inputConsole_) {
    // The thread shares only the reader with the connection, so it may go
    // on waiting in ReadFile after the connection has gone; the process's
    // end stops it.
    reader_ = std::make_shared<PipeReader>();
    std::thread([reader = reader_, input = input_] {
      for (;;) {
        char bytes[256];
        DWORD read = 0;
        const bool ok = ::ReadFile(input, bytes, sizeof bytes, &read, nullptr) && read > 0;
        // Locked after ReadFile has returned: holding the mutex during the read would keep
        // ReadPipe() from ever timing out.
        const std::lock_guard<std::mutex> lock(reader->mutex);
        if (ok) reader->bytes.append(bytes, read);
        reader->ended = !ok;
        reader->changed.notify_all();
        if (!ok) return;
      }
    }).detach();
  }
  if (inputConsole_) {
    // Key by key, no echo; the extended flag turns quick-edit selection off,
    // so that a click does not freeze the door's output.
    const DWORD keys = ENABLE_EXTENDED_FLAGS | (interruptKeys ? ENABLE_PROCESSED_INPUT : 0);
    if (!::SetConsoleMode(input_, keys | ENABLE_VIRTUAL_TERMINAL_INPUT)) {
      ::SetConsoleMode(input_, keys);
    }
  }
  if (outputConsole_) {
    const DWORD vt = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    // A console that refuses the newline flag may still take VT output without it, hence the
    // second try.
    virtualTerminal_ = ::SetConsoleMode(output_, vt | DISABLE_NEWLINE_AUTO_RETURN) != 0 ||
                       ::SetConsoleMode(output_, vt) != 0;
  }
  if (inputConsole_ || outputConsole_) {
    savedInputPage_ = ::GetConsoleCP();
    savedOutputPage_ = ::GetConsoleOutputCP();
    ::SetConsoleCP(utf8_ ? kUtf8Page : kCp437Page);
    ::SetConsoleOutputCP(utf8_ ? kUtf8Page : kCp437Page);
  }
}

ConsoleConnection::~ConsoleConnection() { RestoreConsole(); }

void ConsoleConnection::RestoreConsole() {
  if (restored_) return;
  restored_ = true;
  if (inputConsole_) ::SetConsoleMode(input_, savedInputMode_);
  if (outputConsole_) ::SetConsoleMode(output_, savedOutputMode_);
  if (inputConsole_ || outputConsole_) {
    if (savedInputPage_ != 0) ::SetConsoleCP(savedInputPage_);
    if (savedOutputPage_ != 0) ::SetConsoleOutputCP(savedOutputPage_);
  }
}

// Read() has already ruled out a size of zero or less. With 10 bytes pending and room for 4, it
// returns 4 and keeps 6.
int ConsoleConnection::TakePending(std::uint8_t* buffer, int size) {
  const std::size_t count = std::min(pending_.size(), static_cast<std::size_t>(size));
  std::memcpy(buffer, pending_.data(), count);
  pending_.erase(0, count);
  return static_cast<int>(count);
}

// ReadConsoleInputW() blocks until there is an event, so Read() calls this after the input handle
// is signalled. Mouse, focus and key-up events are consumed without adding bytes, so true does not
// mean that pending_ has grown.
bool ConsoleConnection::ReadConsoleKeys() {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!::ReadConsoleInputW(input_, records, 64, &count)) return false;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    if (!key.bKeyDown) continue;
    std::string bytes;
    const wchar_t character = key.uChar.UnicodeChar;
    if (character == 0) {
      if (const char* sequence = SequenceOf(key.wVirtualKeyCode)) bytes = sequence;
    } else if (character >= 0xD800 && character < 0xDC00) {
      // Kept in a member because the second half comes in a later record, perhaps in a later call.
      highSurrogate_ = character;  // the rest of the character follows
      continue;
    } else {
      wchar_t text[2] = {character, 0};
      int length = 1;
      // U+1F600 comes as 0xD83D and then 0xDE00; converted together they give the four UTF-8 bytes
      // F0 9F 98 80, which neither half could give alone.
      if (character >= 0xDC00 && character < 0xE000 && highSurrogate_ != 0) {
        text[0] = highSurrogate_;
        text[1] = character;
        length = 2;
      }
      highSurrogate_ = 0;
      char converted[8];
      BOOL lossy = FALSE;
      // WideCharToMultiByte() fails for UTF-8 if it is given the lossy pointer, so that is passed
      // for CP437 alone.
      const int size =
          ::WideCharToMultiByte(utf8_ ? kUtf8Page : kCp437Page, 0, text, length, converted,
                                sizeof converted, nullptr, utf8_ ? nullptr : &lossy);
      // A character CP437 has not is no key of the door's.
      if (size > 0 && !lossy) bytes.assign(converted, static_cast<std::size_t>(size));
    }
    // A held key may come as one record with a count; a count of 0 still gives the key once.
    for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) pending_ += bytes;
  }
  return true;
}

bool ConsoleConnection::ReadPipe(int timeoutMs) {
  const Clock::time_point start = Clock::now();
  std::unique_lock<std::mutex> lock(reader_->mutex);
  for (;;) {
    // Looked at before ended, so that the last bytes of a closed pipe are still delivered.
    if (!reader_->bytes.empty()) {
      pending_ += reader_->bytes;
      reader_->bytes.clear();
      return true;
    }
    if (reader_->ended) return false;
    const int left = MsLeft(timeoutMs, start);
    // True with pending_ still empty means a timeout or a hang-up signal, not the end of input.
    if (left == 0 || HangUpSignalled()) return true;
    // The wait lets go of the mutex so that the thread can append. Nothing notifies it of a
    // hang-up signal, hence the slices.
    reader_->changed.wait_for(lock, std::chrono::milliseconds(Slice(left)));
  }
}

int ConsoleConnection::Read(std::uint8_t* buffer, int size, int timeoutMs) {
  if (HangUpSignalled()) {
    RestoreConsole();  // at once: the door may still take a moment to unwind
    return -1;
  }
  if (size <= 0) return 0;
  // Comes before the gone_ check: bytes read before the input ended are still handed out.
  if (!pending_.empty()) return TakePending(buffer, size);
  if (gone_) return -1;
  if (reader_) {
    if (!ReadPipe(timeoutMs)) gone_ = true;
  } else {
    const Clock::time_point start = Clock::now();
    while (pending_.empty() && !HangUpSignalled()) {
      const int left = MsLeft(timeoutMs, start);
      const DWORD ready = ::WaitForSingleObject(input_, static_cast<DWORD>(Slice(left)));
      if (ready == WAIT_OBJECT_0) {
        if (!ReadConsoleKeys()) {
          gone_ = true;
          break;
        }
      } else if (ready != WAIT_TIMEOUT) {
        gone_ = true;
        break;
      }
      // Checked after the wait, so a timeout of 0 still polls once, and a stream of events that
      // are no keys cannot hold Read() past its time.
      if (MsLeft(timeoutMs, start) == 0) break;
    }
  }
  if (!pending_.empty()) return TakePending(buffer, size);
  // A hang-up signal during the wait gives 0 here; the next Read() restores the console and
  // returns -1.
  return gone_ ? -1 : 0;
}

bool ConsoleConnection::Write(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // WriteFile may take less than it was offered, so the loop moves on by what was written:
    // 100000 bytes go as 65536 and then 34464 if each call takes all. A write of nothing counts as
    // failure, or the loop would not end.
    DWORD written = 0;
    if (!::WriteFile(output_, data, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 16)),
                     &written, nullptr) ||
        written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace gyr
