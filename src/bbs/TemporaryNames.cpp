/*
 * Tells by pattern alone whether a name is one a temporary file could have been given.
 */
#include "bbs/detail/TemporaryNames.h"

#include <cctype>
#include <cstddef>

namespace gyr {
namespace {

constexpr std::size_t kRandomPartSize = 8;

}  // namespace

bool IsTemporaryName(std::string_view name, const std::string& prefix, const std::string& suffix) {
  // The exact length comes first: it keeps the substr calls below in range and prefix and suffix
  // from overlapping.
  if (name.size() != prefix.size() + kRandomPartSize + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(name.size() - suffix.size()) != suffix) return false;
  for (const char c : name.substr(prefix.size(), kRandomPartSize)) {
    if (!std::isupper(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

}  // namespace gyr
