// The league is not in the Windows build yet (its files and its mailer's
// outbound still want the Linux calls): a Windows board queues nothing, and
// its high scores are saved as ever.
#include "scores/LeagueResults.h"

namespace gyr {

void QueueLeagueResults(Host& /*host*/, const std::string& /*scoreFilePath*/,
                        const HighScoreTable& /*table*/) {}

}  // namespace gyr
