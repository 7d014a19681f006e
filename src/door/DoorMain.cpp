#include "door/DoorMain.h"

#include "host/Host.h"

namespace gyr {

int DoorMain(Host& host) {
  try {
    host.ExitToHost();
  } catch (const DoorExit&) {
  }
  return 0;
}

}  // namespace gyr
