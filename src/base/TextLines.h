// Lines and words of text held in memory, split as std::getline and a
// stream's >> would split them, without the C++ streams (see Sink.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gyr {

class TextLines {
 public:
  explicit TextLines(std::string_view text, char end = '\n') : text_(text), end_(end) {}

  // The next piece up to the end character (not kept); false when nothing is
  // left. A last piece without the end character counts.
  bool Next(std::string& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t found = text_.find(end_, at_);
    const std::size_t stop = found == std::string_view::npos ? text_.size() : found;
    line.assign(text_.substr(at_, stop - at_));
    at_ = found == std::string_view::npos ? text_.size() : found + 1;
    return true;
  }
  // Where the next piece starts.
  std::size_t Position() const { return at_; }
  // The text not yet read.
  std::string_view Rest() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  char end_;
  std::size_t at_ = 0;
};

// The words of text, between blanks, tabs and line ends.
inline std::vector<std::string> Words(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(kSpace, at);
    words.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? end : text.find_first_not_of(kSpace, end);
  }
  return words;
}

}  // namespace gyr
