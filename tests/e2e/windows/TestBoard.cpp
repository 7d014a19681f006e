// A Windows board in miniature, for the end-to-end tests under Wine: it
// listens on loopback, takes one caller, writes DOOR32.SYS (comm type 2)
// with the accepted socket's handle and starts the door with that handle
// inherited, the way Mystic, Synchronet and the others start a native door.
// Once the door has ended the board closes the caller's connection itself.
//
//   gyr_test_board --door PROGRAM --drop FOLDER [--alias NAME] [--node N]
//                  [--minutes N] [--software TEXT] [--send-buffer BYTES]
//                  [-- DOOR-ARGUMENTS...]
//
// NAME may hold %XX for a byte in hex: a command line reaches a Windows
// program through its code page, where a CP437 byte such as 0xFF may not
// survive.
//
// On standard output: "port N" once it listens, "door exit N" when the door
// has ended; its exit status is the door's. Status 3: no caller came within
// a minute; 4: the board itself failed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <winsock2.h>

namespace {

constexpr int kNoCaller = 3;
constexpr int kBoardFailed = 4;

struct Options {
  std::string door;
  std::string drop;
  std::string alias = "annie";
  std::string node = "1";
  std::string minutes = "60";
  std::string software = "Mystic 1.12";
  int sendBuffer = 0;  // the caller's socket's send buffer; 0: the system's
  std::vector<std::string> doorArguments;
};

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

int Failed(const char* what) {
  std::fprintf(stderr, "gyr_test_board: %s failed (%lu, %d)\n", what, ::GetLastError(),
               ::WSAGetLastError());
  return kBoardFailed;
}

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote doubled.
std::string Quoted(const std::string& argument) {
  std::string out = "\"";
  std::size_t slashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  return out + "\"";
}

bool WriteDropFile(const Options& options, SOCKET caller, std::string& path) {
  path = options.drop + "\\DOOR32.SYS";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string lines[] = {"2",
                               std::to_string(static_cast<unsigned long long>(caller)),
                               "38400",
                               options.software,
                               "7",
                               "Ann Real",
                               options.alias,
                               "30",
                               options.minutes,
                               "1",
                               options.node};
  for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--") {
      options.doorArguments.assign(argv + i + 1, argv + argc);
      break;
    }
    if (!hasValue) return Failed("reading the command line");
    const std::string value = argv[++i];
    if (argument == "--door") {
      options.door = value;
    } else if (argument == "--drop") {
      options.drop = value;
    } else if (argument == "--alias") {
      options.alias = Unescaped(value);
    } else if (argument == "--node") {
      options.node = value;
    } else if (argument == "--minutes") {
      options.minutes = value;
    } else if (argument == "--software") {
      options.software = value;
    } else if (argument == "--send-buffer") {
      options.sendBuffer = std::atoi(value.c_str());
    } else {
      return Failed("reading the command line");
    }
  }
  if (options.door.empty() || options.drop.empty()) return Failed("reading the command line");

  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return Failed("WSAStartup");
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return Failed("socket");
  // The door inherits the caller's socket, never the board's own.
  ::SetHandleInformation(reinterpret_cast<HANDLE>(listener), HANDLE_FLAG_INHERIT, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return Failed("listening");
  }
  std::printf("port %u\n", static_cast<unsigned>(ntohs(address.sin_port)));
  std::fflush(stdout);

  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(listener, &ready);
  timeval minute{60, 0};
  if (::select(0, &ready, nullptr, nullptr, &minute) != 1) return kNoCaller;
  const SOCKET caller = ::accept(listener, nullptr, nullptr);
  if (caller == INVALID_SOCKET) return Failed("accept");
  ::closesocket(listener);
  if (options.sendBuffer > 0) {
    ::setsockopt(caller, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&options.sendBuffer),
                 sizeof options.sendBuffer);
  }
  if (!::SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT,
                              HANDLE_FLAG_INHERIT)) {
    return Failed("marking the socket inheritable");
  }

  std::string drop;
  if (!WriteDropFile(options, caller, drop)) return Failed("writing DOOR32.SYS");
  std::string commandLine = Quoted(options.door) + " --dropfile " + Quoted(drop);
  for (const std::string& argument : options.doorArguments) commandLine += " " + Quoted(argument);
  std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
  mutableLine.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(options.door.c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process)) {
    return Failed("CreateProcess");
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = kBoardFailed;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  // The board's side of the call ends once the door is back.
  ::closesocket(caller);
  std::printf("door exit %lu\n", status);
  std::fflush(stdout);
  ::WSACleanup();
  return static_cast<int>(status);
}
