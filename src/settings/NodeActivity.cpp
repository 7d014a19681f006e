/*
 * Keeps one node's record in the activity file up to date for the length of a visit. HoldNode
 * comes first, SetActivity replaces the text as play goes on, and LeaveNode blanks it and gives up
 * the hold.
 */
#include "settings/NodeActivity.h"

#include <string>

#include "bbs/ActivityFile.h"
#include "bbs/NodeHold.h"
#include "host/Host.h"
#include "settings/LogPrefix.h"

namespace gyr {

bool SetActivity(Host& host, std::string_view text) {
  const HostVariables& vars = host.Variables();
  const std::string path = vars.systemPath + kActivityFileName;
  if (vars.nodeNumber < 1) return false;
  // Creating a missing file uses up one try, as the text is written only on the next pass; Failed
  // goes straight to another try, without a wait.
  for (int attempt = 0; attempt < kActivityAttempts; ++attempt) {
    const ActivityWrite result = WriteActivityRecord(path, vars.nodeNumber, text);
    switch (result) {
      case ActivityWrite::Written:
        return true;
      case ActivityWrite::Missing:
        if (CreateActivityFile(path, vars.nodeCount) == ActivityFileCreation::Failed) return false;
        break;
      case ActivityWrite::Link:
      case ActivityWrite::NotRegular: {
        const bool link = result == ActivityWrite::Link;
        host.WriteLog(DoorLogLine(std::string("TOLVAN.ON is ") +
                                  (link ? "a symbolic link" : "not a regular file") +
                                  "; the activity record is not written"));
        return false;
      }
      case ActivityWrite::Failed:
        break;
    }
  }
  return false;
}

void HoldNode(Host& host, NodeHold& hold) {
  const HostVariables& vars = host.Variables();
  const std::string path = vars.systemPath + kActivityFileName;
  hold.Take(path, vars.nodeNumber);
  // A node number below 1 never causes the file to be created.
  if (!hold.Held() && vars.nodeNumber >= 1 &&
      CreateActivityFile(path, vars.nodeCount) != ActivityFileCreation::Failed) {
    hold.Take(path, vars.nodeNumber);
  }
}

void LeaveNode(Host& host, NodeHold& hold) {
  // The other visit's record stays for as long as it plays; the last one to
  // leave blanks it.
  if (!hold.Shared()) SetActivity(host, "");
  // Released last, because Shared above is asked of a hold still taken.
  hold.Release();
}

}  // namespace gyr
