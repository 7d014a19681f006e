/*
 * Finds an account's name by scanning the password file line by line until a line carries the
 * wanted uid.
 */
#include "app/AccountName.h"

#include <charconv>
#include <string_view>

#include "base/InputFile.h"

namespace gyr {
namespace {

// A password file of a big site is a few MiB; a wrong file is not read whole.
constexpr std::size_t kMaxLines = 1'000'000;

}  // namespace

std::string AccountName(unsigned uid, const std::string& passwdFile) {
  InputFile file;
  file.Open(passwdFile);
  std::string line;
  for (std::size_t count = 0; count < kMaxLines && file.ReadLine(line); ++count) {
    // name:password:uid:gid:gecos:home:shell
    const std::string_view entry = line;
    const auto first = entry.find(':');
    // Lines without a colon or with an empty name are skipped.
    if (first == 0 || first == std::string_view::npos) continue;
    const auto second = entry.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const auto third = entry.find(':', second + 1);
    // In "game:x:1000:100" the colons stand at 4, 6 and 11, so the field starts at 7 and has 11 -
    // 6 - 1 = 4 characters.
    const std::string_view field = entry.substr(
        second + 1, third == std::string_view::npos ? std::string_view::npos : third - second - 1);
    unsigned value = 0;
    const auto [end, status] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be a number, so "10a" cannot match uid 10.
    if (status != std::errc() || end != field.data() + field.size() || field.empty()) continue;
    if (value == uid) return std::string(entry.substr(0, first));
  }
  return {};
}

}  // namespace gyr
