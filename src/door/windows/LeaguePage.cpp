// The league is not in the Windows build yet: the high-score view has no
// league's page there, and waits for Enter as it does without a league.
#include "door/detail/LeaguePage.h"

namespace gyr {

bool WaitWithLeaguePage(Host& /*host*/, std::string_view /*pausePrompt*/,
                        const std::string& /*scoreFilePath*/,
                        const std::function<void()>& /*drawBoardPage*/) {
  return false;
}

void DrawLeaguePage(Host& /*host*/, const std::string& /*systemFolder*/,
                    const std::string& /*league*/) {}

}  // namespace gyr
