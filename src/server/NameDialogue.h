// The first minute of a served caller: the telnet negotiation and the name
// prompt, fed with the bytes the caller's client sends and answering with
// the bytes to send back. It does no I/O itself, so the server can run many
// of them side by side without ever waiting on one caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ansi/LineEditor.h"
#include "telnet/TelnetCodec.h"

namespace gyr {

class NameDialogue : private TelnetEvents {
 public:
  static constexpr std::size_t kMaxName = 25;
  static constexpr std::size_t kMaxTerminalType = 40;
  // Keys typed ahead of the door beyond this are dropped: a caller who
  // floods the line while the door starts cannot grow the server.
  static constexpr std::size_t kMaxLeftover = 4096;

  enum class State { Asking, Named };

  // Queues the negotiation (server echo and suppress go-ahead both ways,
  // window size, terminal type) and the first prompt.
  NameDialogue();
  NameDialogue(const NameDialogue&) = delete;
  NameDialogue& operator=(const NameDialogue&) = delete;

  // Takes raw bytes from the caller. Returns true when they held data bytes
  // (keys), not just telnet commands.
  bool Receive(const std::uint8_t* bytes, std::size_t size);
  // Queues one line of text and a line end (0xFF escaped).
  void SendLine(std::string_view text);

  // Bytes waiting to go to the caller; Sent() drops the first count of them.
  const std::string& Output() const { return output_; }
  void Sent(std::size_t count) { output_.erase(0, count); }

  State Current() const { return state_; }
  // Once Named: the name, printable ASCII, 1 to kMaxName characters, no
  // spaces at either end.
  const std::string& Name() const { return name_; }
  // The first answer to the terminal-type request; empty when none came.
  const std::string& TerminalType() const { return terminalType_; }
  // The client has neither named its terminal nor refused to yet.
  bool TerminalTypePending() const { return !terminalTypeAnswered_; }
  int Columns() const { return columns_; }  // 0 until the client says
  int Rows() const { return rows_; }
  // Keys the caller typed after the line end of the name, the first
  // kMaxLeftover of them.
  const std::string& Leftover() const { return leftover_; }
  // The name ended on a CR and nothing came after it yet: an LF or NUL that
  // still comes belongs to that Enter.
  bool AwaitingLineFeed() const { return afterCr_; }

 private:
  void OnData(std::span<const std::uint8_t> bytes) override;
  void OnSend(std::span<const std::uint8_t> bytes) override;
  void OnOption(TelnetVerb verb, std::uint8_t option) override;
  void OnSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> data) override;
  void Key(std::uint8_t byte);
  void EndOfLine();
  void Echo(std::string_view text);

  TelnetCodec codec_;
  State state_ = State::Asking;
  std::string output_;
  LineEditor typed_{{kMaxName, false, false, true}};  // the line being edited
  std::string name_;
  std::string terminalType_;
  bool terminalTypeAnswered_ = false;
  int columns_ = 0;
  int rows_ = 0;
  std::string leftover_;
  bool afterCr_ = false;
  bool keysCame_ = false;
};

}  // namespace gyr
