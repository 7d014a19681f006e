/*
 * Reads a binary-mode file in pieces of at most kLimit - 1 characters, turning CR LF into one LF;
 * false means nothing was left or the file is not open.
 */
#include "game/TextLineReader.h"

namespace gyr {

TextLineReader::TextLineReader(const std::string& path) : file_(path, std::ios::binary) {}

bool TextLineReader::ReadLine(std::string& line) {
  line.clear();
  if (!file_.is_open()) return false;
  while (line.size() < kLimit - 1) {
    const int c = file_.get();
    if (c == std::char_traits<char>::eof()) break;
    if (c == '\r' && file_.peek() == '\n') {
      file_.get();
      line += '\n';
      break;
    }
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace gyr
