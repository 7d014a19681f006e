// The names the folder's temporary files are given (CreateTemporaryFile):
// a prefix, eight capital letters or digits, a suffix.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

bool IsTemporaryName(std::string_view name, const std::string& prefix, const std::string& suffix);

}  // namespace gyr
