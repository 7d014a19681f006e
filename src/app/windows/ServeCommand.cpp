#include "app/ServeCommand.h"

#include "base/Sink.h"

namespace gyr {

int RunServeCommand(const CommandLineOptions& /*options*/) {
  StdioSink err(stderr);
  err << "gyrandor: --serve is not in the Windows build yet; run the door from your BBS "
         "(DOOR32.SYS), or play here with --local\n";
  return 2;
}

}  // namespace gyr
