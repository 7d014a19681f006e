// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

namespace gyr::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending with '/': ready to be a system directory.
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;  // empty when missing
  bool Exists(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace gyr::testing
