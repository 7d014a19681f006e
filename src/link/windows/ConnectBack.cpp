#include "link/ConnectBack.h"

namespace gyr {
namespace {

// The hosts that start a door this way run it on Linux; a Windows build has
// not needed it yet.
const char* const kNotHere = "--connect is not available in the Windows build";

}  // namespace

Result<int> ConnectBack(const std::string& /*address*/, int /*port*/, int /*timeoutMs*/) {
  return Fail(kNotHere);
}

Result<std::unique_ptr<Connection>> ConnectBackLine(const std::string& /*address*/, int /*port*/,
                                                    int /*timeoutMs*/) {
  return Fail(kNotHere);
}

}  // namespace gyr
