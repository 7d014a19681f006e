/*
 * Reads and writes fields of the raw user record by byte offset, and turns printf calls into
 * finished text for PrintFormattedText.
 */
#include "host/Host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gyr {

std::string UserName(const HostVariables& vars) {
  const auto* begin = vars.userRecord.data() + kUserNameOffset;
  const auto* end = std::find(begin, begin + kUserNameSize, std::uint8_t{0});
  return std::string(begin, end);
}

// The field is cleared first and at most 35 bytes are copied, so the name stays NUL-terminated and
// no tail of a longer one remains.
void SetUserName(HostVariables& vars, std::string_view name) {
  auto* field = vars.userRecord.data() + kUserNameOffset;
  std::memset(field, 0, kUserNameSize);
  std::memcpy(field, name.data(), std::min(name.size(), kUserNameSize - 1));
}

std::uint32_t TerminalFlags(const HostVariables& vars) {
  const auto* p = vars.userRecord.data() + kTerminalFlagsOffset;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void SetTerminalFlags(HostVariables& vars, std::uint32_t flags) {
  auto* p = vars.userRecord.data() + kTerminalFlagsOffset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(flags >> (8 * i));
}

void Host::PrintFormatted(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  // Measuring uses up its argument list, so it runs on a copy and leaves args fresh for the pass
  // that fills the buffer.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    PrintFormattedText(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
  }
  va_end(args);
}

}  // namespace gyr
