#include "server/DoorProcess.h"

#include <map>
#include <string>
#include <vector>
#include <winsock2.h>

#include "bbs/FolderFile.h"
#include "bbs/PathCalls.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

SOCKET Raw(SocketId socket) { return static_cast<SOCKET>(socket); }

// One argument as CommandLineToArgvW and the C runtime read it back:
// quoted when it has blanks or quotes, backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// "%f", "%h", "%n" and "%c" in an argument of the door's command.
std::string Expanded(const std::string& argument, const std::string& dropFile, SocketId socket,
                     const ServedCaller& caller) {
  std::string out;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    if (argument[i] != '%' || i + 1 == argument.size()) {
      out += argument[i];
      continue;
    }
    const char code = argument[++i];
    if (code == 'f') {
      out += dropFile;
    } else if (code == 'h') {
      out += std::to_string(static_cast<unsigned long long>(socket));
    } else if (code == 'n') {
      out += std::to_string(caller.node);
    } else if (code == 'c') {
      out += caller.utf8 ? "utf8" : "cp437";
    } else {
      out += '%';
      out += code;
    }
  }
  return out;
}

// DOOR32.SYS as a Windows board writes it for a telnet caller: comm type 2
// and the socket's handle, ANSI, the node. The server gives no time limit of
// its own (a day's worth of minutes); the name is the one the caller gave,
// as alias and real name alike.
std::string Door32Text(const ServedCaller& caller, SocketId socket) {
  const std::string lines[] = {
      "2",
      std::to_string(static_cast<unsigned long long>(socket)),
      "38400",
      "Gyrandor telnet server",
      std::to_string(caller.node),
      caller.name,
      caller.name,
      "10",
      "1440",
      "1",
      std::to_string(caller.node),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

Result<std::string> WriteDropFile(const std::string& systemPath, const ServedCaller& caller,
                                  SocketId socket) {
  const std::string folder = systemPath + "node" + std::to_string(caller.node);
  if (const int error = MakeFolders(folder); error != 0) {
    return Fail("cannot make " + folder + ": " + FolderErrorText(error), error);
  }
  // A junction or link planted in the shared folder would send the drop
  // file elsewhere.
  if (IsSymbolicLink(folder)) return Fail(folder + " is a link, not a folder of its own");
  const std::string path = folder + "/DOOR32.SYS";
  std::string temporary;
  UniqueFd file = CreateTemporaryFile(folder + "/DOOR32.", ".tmp", temporary);
  if (!file || !WriteAll(file.Get(), Door32Text(caller, socket)) ||
      !ReplaceWithTemporary(file.Get(), temporary, path)) {
    const int error = errno;
    if (file) RemoveFile(temporary);
    return Fail("cannot write " + path + ": " + FolderErrorText(error), error);
  }
  return path;
}

}  // namespace

struct DoorProcesses::Impl {
  struct Door {
    HANDLE process = nullptr;
    SocketId socket = kNoSocket;  // the server's handle of the caller's socket
    std::string dropFile;
  };
  std::string systemPath;
  std::vector<std::string> command;
  std::map<pid_t, Door> doors;

  void Forget(std::map<pid_t, Door>::iterator door) {
    ::CloseHandle(door->second.process);
    CloseSocket(door->second.socket);
    RemoveFile(door->second.dropFile);
    doors.erase(door);
  }
};

DoorProcesses::DoorProcesses(const ServeSettings& settings, const DoorRunner&)
    : impl_(std::make_unique<Impl>()) {
  impl_->systemPath = settings.systemPath;
  impl_->command = settings.doorCommand;
}

// A door still running when the server goes is ended with it.
DoorProcesses::~DoorProcesses() {
  while (!impl_->doors.empty()) {
    auto door = impl_->doors.begin();
    ::TerminateProcess(door->second.process, 1);
    ::WaitForSingleObject(door->second.process, 5000);
    impl_->Forget(door);
  }
}

Result<pid_t> DoorProcesses::Start(const ServedCaller& caller, const std::vector<SocketId>&) {
  if (impl_->command.empty()) return Fail("no door program is set");
  auto dropFile = WriteDropFile(impl_->systemPath, caller, caller.socket);
  if (!dropFile) return dropFile.Why();
  std::wstring line;
  for (const std::string& argument : impl_->command) {
    if (!line.empty()) line += L' ';
    line += Quoted(WidePath(Expanded(argument, *dropFile, caller.socket, caller)));
  }
  // The door reads and writes its socket as a board's door does: blocking.
  const auto handle = reinterpret_cast<HANDLE>(Raw(caller.socket));
  u_long nonBlocking = 0;
  ::ioctlsocket(Raw(caller.socket), FIONBIO, &nonBlocking);
  ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  // Only the caller's socket goes to the door: the list keeps every other
  // inheritable handle of the process (a file the C runtime opened, a
  // socket of a library) from going with it. The server's own sockets are
  // not inheritable anyway.
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  HANDLE inherited[] = {handle};
  const bool listed = ::InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
                      ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = listed ? attributes : nullptr;
  PROCESS_INFORMATION process{};
  // A group of its own: the sysop's Ctrl+C stops the server, which then
  // ends each visit, rather than reaching every door at once.
  const BOOL started =
      ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                       nullptr, nullptr, &startup.StartupInfo, &process);
  const DWORD error = ::GetLastError();
  if (listed) ::DeleteProcThreadAttributeList(attributes);
  ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  if (!started) {
    nonBlocking = 1;
    ::ioctlsocket(Raw(caller.socket), FIONBIO, &nonBlocking);
    RemoveFile(*dropFile);
    return Fail("cannot start " + impl_->command.front() + " (error " + std::to_string(error) + ")",
                static_cast<int>(error));
  }
  ::CloseHandle(process.hThread);
  const auto pid = static_cast<pid_t>(process.dwProcessId);
  impl_->doors[pid] = {process.hProcess, caller.socket, *dropFile};
  return pid;
}

std::vector<EndedDoor> DoorProcesses::Reap() {
  std::vector<EndedDoor> ended;
  for (auto door = impl_->doors.begin(); door != impl_->doors.end();) {
    if (::WaitForSingleObject(door->second.process, 0) != WAIT_OBJECT_0) {
      ++door;
      continue;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(door->second.process, &code);
    ended.push_back({door->first, code == 0 ? "" : " (exit status " + std::to_string(code) + ")"});
    auto done = door++;
    impl_->Forget(done);
  }
  return ended;
}

// Windows has no SIGTERM for another process: the server ends its side of
// the caller's connection (the door shares the socket), the caller's client
// closes in turn, and the door goes through its hang-up path as when a
// caller hangs up (results saved, record blanked). A door whose caller does
// not close is killed after the grace time.
void DoorProcesses::AskToStop(pid_t process) {
  const auto door = impl_->doors.find(process);
  if (door != impl_->doors.end()) ::shutdown(Raw(door->second.socket), SD_SEND);
}

void DoorProcesses::Kill(pid_t process) {
  const auto door = impl_->doors.find(process);
  if (door == impl_->doors.end()) return;
  ::TerminateProcess(door->second.process, 1);
  ::WaitForSingleObject(door->second.process, 5000);
  impl_->Forget(door);
}

}  // namespace gyr
