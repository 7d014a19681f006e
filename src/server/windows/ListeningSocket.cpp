#include "server/ListeningSocket.h"

#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace gyr {
namespace {

constexpr int kBacklog = 16;
constexpr int kSendBufferBytes = 64 * 1024;  // per caller, in the system

SOCKET Raw(SocketId socket) { return static_cast<SOCKET>(socket); }

std::string ErrorText(int error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.')) {
    result.pop_back();
  }
  return result.empty() ? "WinSock error " + std::to_string(error) : result;
}

std::string Describe(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6->sin6_port));
  }
  return "?";
}

// A numeric IPv4 or IPv6 address (an IPv6 zone by number only), as the
// Linux side takes them: no name service.
bool ParseAddress(const std::string& host, int port, sockaddr_storage& storage, int& length) {
  storage = sockaddr_storage{};
  auto* in = reinterpret_cast<sockaddr_in*>(&storage);
  if (::inet_pton(AF_INET, host.c_str(), &in->sin_addr) == 1) {
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<u_short>(port));
    length = sizeof(sockaddr_in);
    return true;
  }
  std::string text = host;
  unsigned long zone = 0;
  if (const std::size_t percent = text.find('%'); percent != std::string::npos) {
    const std::string digits = text.substr(percent + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    zone = std::stoul(digits);
    text.resize(percent);
  }
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (::inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr) != 1) return false;
  in6->sin6_family = AF_INET6;
  in6->sin6_port = htons(static_cast<u_short>(port));
  in6->sin6_scope_id = zone;
  length = sizeof(sockaddr_in6);
  return true;
}

// Sockets are made inheritable by default; the server's own must not go to
// a door (only the caller's, on purpose, when its door starts).
void KeepFromDoors(SOCKET socket) {
  ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

Result<void> StartSockets() {
  WSADATA data;
  const int error = ::WSAStartup(MAKEWORD(2, 2), &data);
  if (error != 0) return Fail("cannot use sockets: " + ErrorText(error), error);
  return {};
}

void StopSockets() { ::WSACleanup(); }

Result<Listener> OpenListener(const std::string& address, int port) {
  std::string host = address.empty() ? "127.0.0.1" : address;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string where = host + ":" + std::to_string(port);
  if (port < 0 || port > 65535) return Fail("cannot listen on " + where + ": no such port");
  sockaddr_storage bindTo{};
  int length = 0;
  if (!ParseAddress(host, port, bindTo, length)) {
    return Fail("cannot listen on " + where + ": give a numeric address, such as 127.0.0.1 or ::1");
  }
  // Not overlapped, and so neither are the callers' sockets taken from it:
  // a door may write to its inherited socket with WriteFile, which wants a
  // handle without overlapped I/O when it is given no OVERLAPPED.
  const SOCKET socket = ::WSASocketW(bindTo.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                     WSA_FLAG_NO_HANDLE_INHERIT);
  // SO_EXCLUSIVEADDRUSE: on Windows SO_REUSEADDR would let a second
  // program bind the same port and take callers from this one.
  BOOL on = TRUE;
  u_long nonBlocking = 1;
  const bool ok = socket != INVALID_SOCKET &&
                  ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                               reinterpret_cast<const char*>(&on), sizeof on) == 0 &&
                  ::bind(socket, reinterpret_cast<const sockaddr*>(&bindTo), length) == 0 &&
                  ::listen(socket, kBacklog) == 0 &&
                  ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
  const int reason = ::WSAGetLastError();
  if (!ok) {
    if (socket != INVALID_SOCKET) ::closesocket(socket);
    return Fail("cannot listen on " + where + ": " + ErrorText(reason), reason);
  }
  KeepFromDoors(socket);
  sockaddr_storage bound{};
  int boundLength = sizeof bound;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  Listener listener;
  listener.socket = static_cast<SocketId>(socket);
  listener.address = Describe(reinterpret_cast<const sockaddr*>(&bound));
  const auto* in = reinterpret_cast<const sockaddr_in*>(&bound);  // port at the same place in both
  listener.port = ntohs(in->sin_port);
  return listener;
}

// Windows has no per-process descriptor limit to raise; the wait's set is
// what bounds the callers (ReadyWait::Capacity).
void RaiseDescriptorLimit(int, int) {}

AcceptedCaller AcceptCaller(SocketId listener) {
  AcceptedCaller caller;
  sockaddr_storage address{};
  int length = sizeof address;
  const SOCKET socket = ::accept(Raw(listener), reinterpret_cast<sockaddr*>(&address), &length);
  if (socket == INVALID_SOCKET) {
    const int error = ::WSAGetLastError();
    caller.failure = error == WSAEMFILE || error == WSAENOBUFS ? AcceptFailure::OutOfResources
                     : error == WSAEWOULDBLOCK                 ? AcceptFailure::NoneWaiting
                                                               : AcceptFailure::Other;
    return caller;
  }
  KeepFromDoors(socket);
  u_long nonBlocking = 1;
  ::ioctlsocket(socket, FIONBIO, &nonBlocking);
  BOOL on = TRUE;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  // A caller who reads nothing holds no more than this of the server's
  // memory in the system, as on Linux.
  ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&kSendBufferBytes),
               sizeof kSendBufferBytes);
  caller.socket = static_cast<SocketId>(socket);
  caller.address = Describe(reinterpret_cast<const sockaddr*>(&address));
  return caller;
}

IoResult ReceiveSome(SocketId socket, std::uint8_t* buffer, std::size_t size) {
  const int wanted = size > 65536 ? 65536 : static_cast<int>(size);
  const int count = ::recv(Raw(socket), reinterpret_cast<char*>(buffer), wanted, 0);
  if (count > 0) return {SocketIo::Done, static_cast<std::size_t>(count)};
  if (count < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return {SocketIo::WouldBlock, 0};
  return {SocketIo::Ended, 0};
}

IoResult SendSome(SocketId socket, const char* bytes, std::size_t size) {
  if (size == 0) return {SocketIo::Done, 0};
  const int wanted = size > 65536 ? 65536 : static_cast<int>(size);
  const int sent = ::send(Raw(socket), bytes, wanted, 0);
  if (sent > 0) return {SocketIo::Done, static_cast<std::size_t>(sent)};
  if (sent < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return {SocketIo::WouldBlock, 0};
  return {SocketIo::Ended, 0};
}

void ShutDownSending(SocketId socket) { ::shutdown(Raw(socket), SD_SEND); }

void CloseSocket(SocketId socket) {
  if (socket != kNoSocket) ::closesocket(Raw(socket));
}

}  // namespace gyr
