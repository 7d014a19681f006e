#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/TempDir.h"

namespace gyr::fuzz {

const std::string& ScratchDir() {
  // Made once per process: a fresh folder per input would cost more than the
  // code under test. Every harness rewrites its files before reading them.
  static const testing::TempDir dir;
  return dir.Path();
}

std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchDir() + std::string(name);
  // Overwritten in place and then cut to length: cutting a file to nothing
  // before writing it makes some file systems flush it on close, which slows
  // the runs down several times.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("cannot write the scratch file");
  if (size != 0 && std::fwrite(data, 1, size, file) != size)
    Fail("short write to the scratch file");
  if (std::fclose(file) != 0) Fail("cannot write the scratch file");
  std::error_code error;
  std::filesystem::resize_file(path, size, error);
  if (error) Fail("cannot cut the scratch file to length");
  return path;
}

std::string ReadScratchFile(std::string_view name) {
  const std::string path = ScratchDir() + std::string(name);
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

void Fail(const char* what) {
  std::fprintf(stderr, "gyrandor fuzz check failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace gyr::fuzz
