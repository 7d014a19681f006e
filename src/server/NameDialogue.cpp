#include "server/NameDialogue.h"

#include <libtelnet.h>

#include "link/LibtelnetOptions.h"
#include "telopt/TelnetOptions.h"

namespace gyr {
namespace {

constexpr std::string_view kWelcome = "\r\nWelcome to Gyrandor.\r\n\r\n";
constexpr std::string_view kPrompt = "Your name: ";
constexpr std::string_view kAskAgain = "Please type a name of 1 to 25 characters.\r\n";

}  // namespace

NameDialogue::NameDialogue()
    : telnet_(telnet_init(LibtelnetOptions(TelnetSide::NameDialogue), &NameDialogue::OnEvent, 0,
                          this)) {
  if (telnet_ == nullptr) {
    state_ = State::Broken;
    return;
  }
  // Character mode (the server echoes, nobody waits for go-ahead), and the
  // client's window size and terminal type.
  for (const TelnetOptionRow& row : kTelnetOptions) {
    const auto option = static_cast<unsigned char>(row.option);
    if (row.offer) telnet_negotiate(telnet_, TELNET_WILL, option);
    if (row.request) telnet_negotiate(telnet_, TELNET_DO, option);
  }
  Echo(kWelcome);
  Echo(kPrompt);
}

NameDialogue::~NameDialogue() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void NameDialogue::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<NameDialogue*>(self)->Handle(*event);
}

void NameDialogue::Handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_SEND:
      output_.append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_DATA:
      for (std::size_t i = 0; i < event.data.size; ++i) {
        Key(static_cast<std::uint8_t>(event.data.buffer[i]));
      }
      break;
    case TELNET_EV_WILL:
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet_);
      break;
    case TELNET_EV_WONT:
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) terminalTypeAnswered_ = true;
      break;
    case TELNET_EV_TTYPE:
      // Clients that know several names answer each request with the next
      // one; the first is the one they prefer.
      if (event.ttype.cmd == TELNET_TTYPE_IS && !terminalTypeAnswered_) {
        terminalTypeAnswered_ = true;
        terminalType_.clear();
        for (const char* c = event.ttype.name;
             *c != '\0' && terminalType_.size() < kMaxTerminalType; ++c) {
          const auto byte = static_cast<unsigned char>(*c);
          if (byte > 0x20 && byte < 0x7F) terminalType_ += *c;
        }
      }
      break;
    case TELNET_EV_SUBNEGOTIATION:
      // NAWS: width and height, 16 bits each, high byte first.
      if (event.sub.telopt == TELNET_TELOPT_NAWS && event.sub.size == 4) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(event.sub.buffer);
        columns_ = b[0] << 8 | b[1];
        rows_ = b[2] << 8 | b[3];
      }
      break;
    case TELNET_EV_ERROR:
      state_ = State::Broken;
      break;
    default:
      break;
  }
}

bool NameDialogue::Receive(const std::uint8_t* bytes, std::size_t size) {
  if (state_ == State::Broken || size == 0) return false;
  keysCame_ = false;
  telnet_recv(telnet_, reinterpret_cast<const char*>(bytes), size);
  return keysCame_;
}

void NameDialogue::SendLine(std::string_view text) {
  Echo(text);
  Echo("\r\n");
}

void NameDialogue::Echo(std::string_view text) {
  if (telnet_ != nullptr && !text.empty()) telnet_send(telnet_, text.data(), text.size());
}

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
