/*
 * Keeps a node's activity record and a visit's hold on that node, both through the same file under
 * the system path. SetActivity and HoldNode each create the file when needed and try again.
 * LeaveNode blanks the record, unless the hold is shared, before releasing it.
 */
#include "visit/NodeActivity.h"

#include <string>

#include "bbs/ActivityFile.h"
#include "host/Host.h"
#include "visit/Visit.h"

namespace gyr {

bool SetActivity(Host& host, std::string_view text) {
  const HostVariables& vars = host.Variables();
  const std::string path = vars.SystemPath + kActivityFileName;
  if (vars.NodeNumber < 1) return false;
  // Creating a missing file uses up an attempt; the record itself is written on a later pass.
  for (int attempt = 0; attempt < kActivityAttempts; ++attempt) {
    const ActivityWrite result = WriteActivityRecord(path, vars.NodeNumber, text);
    switch (result) {
      case ActivityWrite::Written:
        return true;
      case ActivityWrite::Missing:
        if (CreateActivityFile(path, vars.NodeCount) == ActivityFileCreation::Failed) return false;
        break;
      case ActivityWrite::Link:
      case ActivityWrite::NotRegular: {
        const bool link = result == ActivityWrite::Link;
        host.WriteLog(0, std::string("Gyr 1.0 : TOLVAN.ON is ") +
                             (link ? "a symbolic link" : "not a regular file") +
                             "; the activity record is not written");
        return false;
      }
      case ActivityWrite::Failed:
        break;
    }
  }
  return false;
}

void HoldNode(Visit& visit) {
  const HostVariables& vars = visit.host.Variables();
  const std::string path = vars.SystemPath + kActivityFileName;
  visit.nodeHold.Take(path, vars.NodeNumber);
  // One more Take follows unless creation failed; the caller learns the outcome only from
  // nodeHold.
  if (!visit.nodeHold.Held() && vars.NodeNumber >= 1 &&
      CreateActivityFile(path, vars.NodeCount) != ActivityFileCreation::Failed) {
    visit.nodeHold.Take(path, vars.NodeNumber);
  }
}

void LeaveNode(Visit& visit) {
  // The other visit's record stays for as long as it plays; the last one to
  // leave blanks it.
  if (!visit.nodeHold.Shared()) SetActivity(visit.host, "");
  // Comes last because Shared is asked while the hold is still in place.
  visit.nodeHold.Release();
}

}  // namespace gyr
