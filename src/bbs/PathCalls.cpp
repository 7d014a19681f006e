/*
 * Joins and splits paths purely as text, without asking the file system.
 */
#include "bbs/PathCalls.h"

namespace gyr {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ParentPath(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;  // "a/b/" names b
  const std::size_t slash = path.rfind('/', end - (end > 0 ? 1 : 0));
  if (slash == std::string::npos) return "";
  // Runs of slashes count as one: "a//b" has its last slash at 2, keep drops to 1, giving "a".
  std::size_t keep = slash;
  while (keep > 0 && path[keep - 1] == '/') --keep;
  return keep == 0 ? "/" : path.substr(0, keep);
}

}  // namespace gyr
