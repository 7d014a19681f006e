// A file read from start to end, in pieces or in lines, without the C++
// streams (see Sink.h for why).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace gyr {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
  }

  // False, with errno telling why, when the file cannot be opened.
  bool Open(const std::string& path) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
  }

  // Up to size bytes; fewer only at the end of the file or on an error.
  std::size_t Read(char* buffer, std::size_t size) {
    return file_ != nullptr ? std::fread(buffer, 1, size, file_) : 0;
  }

  // The next line without its LF; false at the end, when nothing was left.
  bool ReadLine(std::string& line) {
    line.clear();
    if (file_ == nullptr) return false;
    bool any = false;
    for (int c; (c = std::getc(file_)) != EOF;) {
      any = true;
      if (c == '\n') return true;
      line += static_cast<char>(c);
    }
    return any;
  }

  // A read failed (as opposed to reaching the end).
  bool Failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace gyr
