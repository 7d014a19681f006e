// gyrandor: the league's commands are gyrandor-league's, which lies in the
// same folder (bin/ of a package, src/ of a build). The program found is the
// one beside the running gyrandor itself, never one looked up on PATH, so
// that a sysop's cron line runs the league of the same release.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/LeagueCommands.h"
#include "base/Sink.h"

namespace gyr {
namespace {

// The folder of path, with its slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder of the running program, with its slash: as the kernel tells
// it, or (where /proc is missing, as in some chroots) as the program was
// started when that named a folder; empty when neither says.
std::string OwnFolder(const char* startedAs) {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
    path.resize(static_cast<std::size_t>(length));
    return FolderOf(path);
  }
  return startedAs == nullptr ? std::string() : FolderOf(startedAs);
}

}  // namespace

int RunLeagueCommand(const CommandLineOptions& /*options*/, char** argv) {
  const std::string folder = OwnFolder(argv[0]);
  const std::string program = folder + kLeagueProgramName;
  if (!folder.empty()) {
    argv[0] = const_cast<char*>(program.c_str());
    ::execv(program.c_str(), argv);
  }
  const int error = errno;
  StdioSink err(stderr);
  err << "gyrandor: the league's commands are run by " << kLeagueProgramName
      << ", which should be beside gyrandor" << (folder.empty() ? "" : " in " + folder)
      << ", but it cannot be started: " << std::strerror(folder.empty() ? ENOENT : error) << "\n";
  return 1;
}

}  // namespace gyr
