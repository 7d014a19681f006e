// A caller's name as the log shows it: between double quotes, with a quote
// or a backslash inside it escaped by a backslash, so that a name such as
// x" leaves (Esc): 9 games can never read as the rest of a line.
#pragma once

#include <string>
#include <string_view>

namespace gyr {

std::string QuotedForLog(std::string_view name);

}  // namespace gyr
