// Accented letters in a puzzle list: the board shows only A to Z, so a list
// written in UTF-8 ("café") gets the plain letter ("CAFE"), and the sysop is
// told which character became which.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gyr {

struct PlainText {
  std::string text;  // the UTF-8 letters the board has a plain letter for, replaced
  // One per character replaced, first use only: "\"é\" (U+00E9) is written as E".
  std::vector<std::string> replaced;
  // The UTF-8 characters left in text that no plain letter stands for:
  // "\"€\" (U+20AC)".
  std::vector<std::string> unshowable;
};

// Replaces the Latin letters with accents (and a few look-alike signs: the
// typographic apostrophes and the en dash) by what the board can show.
// Bytes that are not UTF-8, and ASCII, are left as they are.
PlainText ToPlainLetters(std::string_view text);

}  // namespace gyr
