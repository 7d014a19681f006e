/*
 * Builds one line of text from single keys and collects, apart from the text, the echo that the
 * reader fetches with TakeEcho.
 */
#include "ansi/LineEditor.h"

namespace gyr {

bool LineEditor::Accepts(std::uint8_t key) const {
  return (key >= 0x20 && key <= 0x7E) || (rules_.cp437 && key >= 0x80 && key <= 0xFE);
}

bool LineEditor::Key(std::uint8_t key) {
  // Must come first, or the final 'A' of ESC [ A would go in as text.
  if (skip_.Skips(key)) return false;
  if (key == 13) return true;
  if (key == 0x08 || key == 0x7F) {
    if (!text_.empty()) {
      text_.pop_back();
      echo_ += "\b \b";
    }
    return false;
  }
  if (!Accepts(key)) return false;  // other control bytes do nothing
  if (text_.size() >= rules_.maxLength) {
    if (rules_.bellWhenFull) echo_ += '\a';
    return false;
  }
  // 'a' - 'A' is 32, so 'a' (97) becomes 'A' (65).
  if (rules_.upperCase && key >= 'a' && key <= 'z') key -= 'a' - 'A';
  text_ += static_cast<char>(key);
  echo_ += static_cast<char>(key);
  return false;
}

std::string LineEditor::TakeEcho() {
  std::string echo;
  echo.swap(echo_);
  return echo;
}

}  // namespace gyr
