// Reads a text file the way the puzzle file has always been read: pieces of a
// line of bounded length, where CR LF and a bare LF both end a line.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "bbs/FolderFile.h"

namespace gyr {

class TextLineReader {
 public:
  // A line read with limit 70 yields at most 69 characters, its line end
  // included, as the C library's line reader does with a buffer of 70 bytes.
  static constexpr std::size_t kLimit = 70;
  // The text ends at the first of these bytes (Ctrl-Z), and at the file's end.
  static constexpr char kEndOfFile = 0x1A;

  // The file is opened as the folder's read-only files are (see FolderRead):
  // never through a link a co-user could have planted, never a FIFO, and no
  // more of it than a puzzle file can hold is read.
  explicit TextLineReader(const std::string& path);

  bool IsOpen() const { return static_cast<bool>(file_); }
  // Why the file could not be opened (an errno), when it could not.
  int OpenError() const { return openError_; }

  // Reads the next piece into line: characters up to and including the next
  // line end, at most kLimit - 1 of them. CR LF comes back as one '\n', the
  // way a DOS text-mode stream gives it; a CR on its own is an ordinary
  // character. False, with line empty, when the file has nothing left.
  bool ReadLine(std::string& line) { return ReadPiece(&line); }
  // The same, throwing the piece away: for counting and skipping lines.
  bool SkipLine() { return ReadPiece(nullptr); }

 private:
  // The next byte, or -1 at the end of the file; Peek leaves it unread.
  int Next() {
    return (pos_ < end_ || Refill()) ? static_cast<unsigned char>(buffer_[pos_++]) : -1;
  }
  int Peek() { return (pos_ < end_ || Refill()) ? static_cast<unsigned char>(buffer_[pos_]) : -1; }
  bool Refill();
  bool ReadPiece(std::string* line);
  bool TakeWholePiece(std::string* line);

  UniqueFd file_;  // read as bytes: the line ends are turned into '\n' here
  int openError_ = 0;
  std::size_t unread_ = 0;  // what the bound still allows
  // Read in large pieces: a puzzle file may hold 65535 lines, and the door
  // reads it twice at the start of every round.
  std::array<char, 64 * 1024> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // the end-of-file byte has been met
};

}  // namespace gyr
