/*
 * Makes a fresh folder with mkdtemp, which writes the chosen name into the pattern in place, and
 * keeps its path with a trailing slash.
 */
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

namespace gyr::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gyrandor-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

}  // namespace gyr::testing
