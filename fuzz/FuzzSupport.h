// What the fuzz harnesses share: one scratch folder per process, and checks
// that end the run as a finding when a property of the code under test fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gyr::fuzz {

// The process's scratch folder (ends with '/'), made on first use and removed
// at exit. Harnesses rewrite their files in it for every input, so nothing of
// one input is left for the next.
const std::string& ScratchDir();

// Writes bytes to ScratchDir() + name, replacing what was there; the full path.
std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);
std::string ReadScratchFile(std::string_view name);

// Prints what failed and aborts, which libFuzzer reports as a crash.
[[noreturn]] void Fail(const char* what);
inline void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace gyr::fuzz
