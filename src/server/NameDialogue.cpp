#include "server/NameDialogue.h"

#include "telnet/SessionOptions.h"

namespace gyr {
namespace {

constexpr std::string_view kWelcome = "\r\nWelcome to Gyrandor.\r\n\r\n";
constexpr std::string_view kPrompt = "Your name: ";
constexpr std::string_view kAskAgain = "Please type a name of 1 to 25 characters.\r\n";

}  // namespace

NameDialogue::NameDialogue() : codec_(SessionPolicies(TelnetSide::NameDialogue), *this) {
  // Character mode (the server echoes, nobody waits for go-ahead), and the
  // client's window size and terminal type.
  OpenSession(codec_);
  Echo(kWelcome);
  Echo(kPrompt);
}

void NameDialogue::OnSend(std::span<const std::uint8_t> bytes) {
  output_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void NameDialogue::OnData(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) Key(byte);
}

void NameDialogue::OnOption(TelnetVerb verb, std::uint8_t option) {
  if (option != telnet::kTerminalType) return;
  if (verb == TelnetVerb::Will) codec_.RequestTerminalType();
  if (verb == TelnetVerb::Wont) terminalTypeAnswered_ = true;
}

void NameDialogue::OnSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> data) {
  if (option == telnet::kTerminalType) {
    // Clients that know several names answer each request with the next
    // one; the first is the one they prefer.
    const std::optional<std::string> name = TerminalTypeIs(data);
    if (!name || terminalTypeAnswered_) return;
    terminalTypeAnswered_ = true;
    terminalType_.clear();
    for (const char c : *name) {
      if (terminalType_.size() >= kMaxTerminalType) break;
      const auto byte = static_cast<unsigned char>(c);
      if (byte > 0x20 && byte < 0x7F) terminalType_ += c;
    }
  } else if (option == telnet::kWindowSize && data.size() == 4) {
    // NAWS: width and height, 16 bits each, high byte first.
    columns_ = data[0] << 8 | data[1];
    rows_ = data[2] << 8 | data[3];
  }
}

bool NameDialogue::Receive(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return false;
  keysCame_ = false;
  codec_.Receive(std::span<const std::uint8_t>(bytes, size));
  return keysCame_;
}

void NameDialogue::SendLine(std::string_view text) {
  Echo(text);
  Echo("\r\n");
}

void NameDialogue::Echo(std::string_view text) { codec_.Send(text); }

void NameDialogue::Key(std::uint8_t byte) {
  keysCame_ = true;
  // The LF or NUL of a CR LF or CR NUL Enter is part of that Enter.
  if (afterCr_) {
    afterCr_ = false;
    if (byte == '\n' || byte == 0) return;
  }
  if (state_ != State::Asking) {
    if (leftover_.size() < kMaxLeftover) leftover_ += static_cast<char>(byte);
    return;
  }
  // Cursor and function keys, control bytes and bytes above 0x7E are left
  // out of the name; a character past its length rings the bell.
  const bool enter = typed_.Key(byte == '\n' ? 13 : byte);
  Echo(typed_.TakeEcho());
  if (enter) {
    afterCr_ = byte == '\r';
    EndOfLine();
  }
}

void NameDialogue::EndOfLine() {
  Echo("\r\n");
  const std::string& typed = typed_.Text();
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) {
    typed_.Clear();
    Echo(kAskAgain);
    Echo(kPrompt);
    return;
  }
  const auto last = typed.find_last_not_of(' ');
  name_ = typed.substr(first, last - first + 1);
  typed_.Clear();
  state_ = State::Named;
}

}  // namespace gyr
