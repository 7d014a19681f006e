// Reading a small file of the host's (a drop file) at its own size.
#pragma once

#include <cstddef>
#include <string>

namespace gyr {

// Reads at most limit bytes of the file at path into text, sized by the file
// itself and grown in small steps, so that the few hundred bytes of a real
// drop file take a few hundred bytes of memory. A folder, a FIFO or a device
// is no such file: opened without waiting for a writer, it is refused.
bool ReadFileAtMost(const std::string& path, std::size_t limit, std::string& text);

}  // namespace gyr
