// A stand-in for the door that the Windows server's tests start, as a
// Windows board starts a door: gyr_serve_standin DROPFILE [ARGUMENT...]. It reads the
// DOOR32.SYS, takes the socket it names (inherited), says what it got, then
// answers keys until q (leaves), x (exits with status 3) or the connection's
// end (noted in HANGUP.<node> beside the node folders, like a door's
// hang-up path: a file per node, since appending is not atomic between
// processes on Windows).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <winsock2.h>

namespace {

// Under Wine an inherited socket's send fails with WSAENOTSOCK while
// WriteFile on the same handle sends: the door's own fallback. viaWriteFile
// tells which one carried the text.
bool Say(SOCKET socket, const std::string& text, bool* viaWriteFile = nullptr) {
  if (::send(socket, text.data(), static_cast<int>(text.size()), 0) ==
      static_cast<int>(text.size())) {
    return true;
  }
  if (::WSAGetLastError() != WSAENOTSOCK) return false;
  if (viaWriteFile != nullptr) *viaWriteFile = true;
  DWORD written = 0;
  return ::WriteFile(reinterpret_cast<HANDLE>(socket), text.data(), static_cast<DWORD>(text.size()),
                     &written, nullptr) != 0 &&
         written == text.size();
}

void Note(const std::string& dropFile, const std::string& node, const std::string& line) {
  // DROPFILE is SYSTEM/nodeN/DOOR32.SYS.
  const std::string folder = dropFile.substr(0, dropFile.find_last_of('/'));
  std::ofstream(folder.substr(0, folder.find_last_of('/')) + "/HANGUP." + node, std::ios::binary)
      << line << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dropFile = argv[1];
  std::ifstream in(dropFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.size() < 11) return 2;
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 2;
  const auto socket = static_cast<SOCKET>(std::stoull(lines[1]));
  const std::string node = lines[10];
  std::string arguments;
  for (int i = 2; i < argc; ++i) arguments += std::string(" [") + argv[i] + "]";
  bool viaWriteFile = false;
  if (!Say(socket,
           "door comm=" + lines[0] + " node=" + node + " name=" + lines[6] +
               " emulation=" + lines[9] + " handle=" + lines[1] + arguments + "\r\n",
           &viaWriteFile)) {
    return 4;
  }
  Say(socket, viaWriteFile ? "sent with WriteFile\r\n" : "sent with send\r\n");
  for (int turn = 0; turn < 300; ++turn) {  // 30 seconds at most
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval wait{0, 100'000};
    if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
    char keys[64];
    const int count = ::recv(socket, keys, sizeof keys, 0);
    if (count <= 0) {
      Note(dropFile, node, "gone from node " + node);
      return 0;
    }
    for (int i = 0; i < count; ++i) {
      if (keys[i] == 'q') {
        Say(socket, "bye\r\n");
        return 0;
      }
      if (keys[i] == 'x') return 3;
      char hex[16];
      std::snprintf(hex, sizeof hex, "key=%02X\r\n", static_cast<unsigned char>(keys[i]));
      Say(socket, hex);
    }
  }
  return 0;
}
