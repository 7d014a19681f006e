// Where the program's text goes: standard output, standard error or a string
// a test reads. Small on purpose: the C++ streams would bring their locales,
// facets and buffers into every door process, which prints nothing.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace gyr {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Pushes out what is buffered; false when something written was lost.
  virtual bool Flush() { return true; }
};

inline Sink& operator<<(Sink& sink, std::string_view text) {
  sink.Write(text);
  return sink;
}

inline Sink& operator<<(Sink& sink, char c) {
  sink.Write(std::string_view(&c, 1));
  return sink;
}

// Numbers in decimal, as a stream would print them.
template <std::integral Number>
requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) Sink& operator<<(
    Sink& sink, Number value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  sink.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  return sink;
}

// Collects what is written.
class StringSink final : public Sink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// A C stream: stdout (buffered, pushed out at exit or by Flush) or stderr
// (unbuffered), as std::cout and std::cerr were. What goes to stderr first
// pushes out what waits for stdout, so that the two keep the order the
// program wrote them in when they share a pipe or a file.
class StdioSink final : public Sink {
 public:
  explicit StdioSink(std::FILE* file) : file_(file) {}
  void Write(std::string_view bytes) override {
    if (bytes.empty()) return;
    if (file_ == stderr) std::fflush(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
  }
  bool Flush() override { return std::fflush(file_) == 0 && std::ferror(file_) == 0; }

 private:
  std::FILE* file_;
};

}  // namespace gyr
