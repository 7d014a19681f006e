#include "puzzles/TextLineReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bbs/FolderRead.h"

namespace gyr {

TextLineReader::TextLineReader(const std::string& path)
    : file_(OpenReadOnlyFolderFile(path)), unread_(kPuzzleFileBound) {
  if (!file_) openError_ = errno;
}

bool TextLineReader::Refill() {
  if (ended_ || !file_ || unread_ == 0) return false;
  ssize_t got = 0;
  do {
    got = ::read(file_.Get(), buffer_.data(), std::min(buffer_.size(), unread_));
  } while (got < 0 && errno == EINTR);
  pos_ = 0;
  end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  unread_ -= end_;
  // A DOS end-of-file byte, as old editors write it, ends the text.
  if (const auto* eof = static_cast<const char*>(std::memchr(buffer_.data(), kEndOfFile, end_))) {
    end_ = static_cast<std::size_t>(eof - buffer_.data());
    ended_ = true;
  }
  return end_ > 0;
}

// The common case, a whole piece already in the buffer: one memchr finds its
// end. A line end may stand right after the piece's last character.
bool TextLineReader::TakeWholePiece(std::string* line) {
  constexpr std::size_t room = kLimit - 1;
  const char* begin = buffer_.data() + pos_;
  const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', room + 1));
  std::size_t characters = room;  // no line end within reach: a full piece
  std::size_t consumed = room;
  bool lineEnd = false;
  if (lf != nullptr) {
    const auto k = static_cast<std::size_t>(lf - begin);
    if (k > 0 && begin[k - 1] == '\r') {
      characters = k - 1;  // CR LF comes back as one line end
      consumed = k + 1;
      lineEnd = true;
    } else if (k < room) {
      characters = k;
      consumed = k + 1;
      lineEnd = true;
    }
  }
  if (line != nullptr) {
    line->assign(begin, characters);
    if (lineEnd) *line += '\n';
  }
  pos_ += consumed;
  return true;
}

bool TextLineReader::ReadPiece(std::string* line) {
  if (line != nullptr) line->clear();
  std::size_t length = 0;
  const auto take = [&](const char* begin, const char* end) {
    if (line != nullptr) line->append(begin, static_cast<std::size_t>(end - begin));
    length += static_cast<std::size_t>(end - begin);
  };
  if (end_ - pos_ >= kLimit && TakeWholePiece(line)) return true;
  while (length < kLimit - 1) {
    if (pos_ >= end_ && !Refill()) break;
    // Take the plain characters up to the next CR or LF in one piece.
    const char* begin = buffer_.data() + pos_;
    const char* stop = begin + std::min(kLimit - 1 - length, end_ - pos_);
    const char* it = begin;
    while (it != stop && *it != '\r' && *it != '\n') ++it;
    take(begin, it);
    pos_ += static_cast<std::size_t>(it - begin);
    if (it == stop) continue;  // the piece is full, or the buffer needs refilling
    const int c = Next();
    if (c == '\r' && Peek() == '\n') {
      ++pos_;
      constexpr char kLineEnd = '\n';
      take(&kLineEnd, &kLineEnd + 1);
      break;
    }
    const char character = static_cast<char>(c);
    take(&character, &character + 1);
    if (c == '\n') break;
  }
  return length > 0;
}

}  // namespace gyr
