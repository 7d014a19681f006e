// A telnet codec of the game's own (RFC 854 and 855, options negotiated by
// the Q method of RFC 1143). It does no I/O: the owner pushes the bytes read
// from the line into Receive and gets everything back through TelnetEvents,
// the bytes to write to the line included. The same code serves the door's
// socket and the --serve server on every platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gyr {

namespace telnet {
// The bytes of the protocol that this program uses by name.
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

// Option codes.
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kTerminalType = 24;
inline constexpr std::uint8_t kWindowSize = 31;

// Terminal-type sub-negotiation commands (RFC 1091).
inline constexpr std::uint8_t kTerminalTypeIs = 0;
inline constexpr std::uint8_t kTerminalTypeSend = 1;

// The longest sub-negotiation kept; the bytes past it are dropped.
inline constexpr std::size_t kMaxSubnegotiation = 16384;
}  // namespace telnet

// A negotiation command, by its byte on the line.
enum class TelnetVerb : std::uint8_t {
  Will = telnet::kWill,
  Wont = telnet::kWont,
  Do = telnet::kDo,
  Dont = telnet::kDont,
};

// What this side agrees to for one option when the peer asks: `weWill`, to
// turn it on at our end when the peer says DO; `peerMay`, to let the peer
// turn it on at its end when it says WILL. Options not listed are refused.
struct TelnetOptionPolicy {
  std::uint8_t option = 0;
  bool weWill = false;
  bool peerMay = false;
};

// What the codec gives its owner.
class TelnetEvents {
 public:
  virtual ~TelnetEvents() = default;
  // Data bytes, free of telnet commands (IAC IAC arrives as one 0xFF).
  virtual void OnData(std::span<const std::uint8_t> bytes) = 0;
  // Bytes to write to the line: escaped data, answers and requests.
  virtual void OnSend(std::span<const std::uint8_t> bytes) = 0;
  // The peer turned an option on (Will: at its end, Do: at ours) or off
  // (Wont, Dont), answering a request or of its own accord.
  virtual void OnOption(TelnetVerb /*verb*/, std::uint8_t /*option*/) {}
  // IAC SB option ... IAC SE, the data unescaped.
  virtual void OnSubnegotiation(std::uint8_t /*option*/, std::span<const std::uint8_t> /*data*/) {}
  // IAC and any other command byte (NOP, GA, AYT, a stray SE, ...).
  virtual void OnCommand(std::uint8_t /*command*/) {}
  // Something broke the protocol; the codec went on as well as it could.
  virtual void OnWarning(std::string_view /*what*/) {}
};

class TelnetCodec {
 public:
  // The policies are copied; events must outlive the codec.
  TelnetCodec(std::span<const TelnetOptionPolicy> policies, TelnetEvents& events);
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // Decodes bytes read from the line; a command may be split across calls.
  void Receive(std::span<const std::uint8_t> bytes);
  // Sends data, every 0xFF doubled, as one OnSend.
  void Send(std::span<const std::uint8_t> data);
  void Send(std::string_view data);
  // Asks to turn an option on or off: Will/Wont for our end, Do/Dont for the
  // peer's. Nothing is sent when the option is already so or being asked.
  void Negotiate(TelnetVerb verb, std::uint8_t option);
  // IAC SB option data IAC SE, with 0xFF in data doubled.
  void SendSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> data);
  // Asks the peer for its terminal type (IAC SB TERMINAL-TYPE SEND IAC SE).
  void RequestTerminalType();

  // Whether an option is on at our end or at the peer's.
  bool WeHave(std::uint8_t option) const;
  bool PeerHas(std::uint8_t option) const;

 private:
  // One side of one option (RFC 1143): off, on, or asked for and waiting,
  // with a change of mind queued for when the answer comes.
  enum class Q : std::uint8_t { No, Yes, WantNo, WantNoOpposite, WantYes, WantYesOpposite };
  enum class State : std::uint8_t { Data, Iac, Negotiation, SbOption, SbData, SbDataIac };

  void FlushData(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to);
  void Command(std::uint8_t byte);
  void Negotiation(TelnetVerb verb, std::uint8_t option);
  // One end of the options, as the peer's commands speak of it: the verbs it
  // comes in, the verbs that answer it, and what we agree to.
  struct End {
    TelnetVerb on, off;        // the peer's verbs for this end (its events' too)
    TelnetVerb agree, refuse;  // our answers
    bool TelnetOptionPolicy::*agreed;
    const char* contradiction;  // the warning for an answer against our request
  };
  void Answer(const End& end, Q& q, bool on, std::uint8_t option);
  void AppendSubnegotiation(std::uint8_t byte);
  void SendCommand(TelnetVerb verb, std::uint8_t option);
  const TelnetOptionPolicy* PolicyOf(std::uint8_t option) const;

  std::vector<TelnetOptionPolicy> policies_;
  TelnetEvents& events_;
  std::array<Q, 256> us_{};    // our end of each option
  std::array<Q, 256> peer_{};  // the peer's end
  State state_ = State::Data;
  TelnetVerb verb_ = TelnetVerb::Will;  // the verb whose option byte is awaited
  std::uint8_t sbOption_ = 0;
  std::vector<std::uint8_t> sb_;   // the sub-negotiation being read
  std::vector<std::uint8_t> out_;  // escaped output being built
};

// The name in a TERMINAL-TYPE IS sub-negotiation (up to the first NUL), or
// nothing when the data is no IS.
std::optional<std::string> TerminalTypeIs(std::span<const std::uint8_t> data);

}  // namespace gyr
