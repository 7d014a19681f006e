#include "visit/NodeActivity.h"

#include <filesystem>
#include <string>

#include "bbs/ActivityFile.h"
#include "host/Host.h"

namespace gyr {

bool SetActivity(Host& host, std::string_view text) {
  const HostVariables& vars = host.Variables();
  const std::string path = vars.SystemPath + kActivityFileName;
  for (int attempt = 0; attempt < kActivityAttempts; ++attempt) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) &&
        CreateActivityFile(path, vars.NodeCount) == ActivityFileCreation::Failed) {
      return false;
    }
    if (WriteActivityRecord(path, vars.NodeNumber, text)) return true;
  }
  return false;
}

}  // namespace gyr
