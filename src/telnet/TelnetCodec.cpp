/*
 * Splits a Telnet byte stream into data, commands, option negotiation and sub-negotiations, and
 * frames what goes out. Receive drives a state machine that lasts between calls, so a command may
 * be cut anywhere between two reads. Option verbs go through Negotiation to Answer, while
 * Negotiate starts a change from this side; both work on the same per-option states in us_ and
 * peer_. Results and outgoing bytes alike leave through events_.
 */
#include "telnet/TelnetCodec.h"

#include <algorithm>

namespace gyr {
namespace {

// Relies on WILL, WONT, DO and DONT being consecutive, 251 to 254.
bool IsNegotiation(std::uint8_t byte) { return byte >= telnet::kWill && byte <= telnet::kDont; }

}  // namespace

TelnetCodec::TelnetCodec(std::span<const TelnetOptionPolicy> policies, TelnetEvents& events)
    : policies_(policies.begin(), policies.end()), events_(events) {}

// Null means the option is not listed, which Answer treats as a refusal.
const TelnetOptionPolicy* TelnetCodec::PolicyOf(std::uint8_t option) const {
  for (const TelnetOptionPolicy& policy : policies_) {
    if (policy.option == option) return &policy;
  }
  return nullptr;
}

// Only a settled Yes counts: an end still waiting for a reply, even one being turned off, reads as
// not there.
bool TelnetCodec::WeHave(std::uint8_t option) const { return us_[option] == Q::Yes; }
bool TelnetCodec::PeerHas(std::uint8_t option) const { return peer_[option] == Q::Yes; }

void TelnetCodec::FlushData(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to) {
  if (to > from) events_.OnData(bytes.subspan(from, to - from));
}

// Data is handed on in whole runs, not byte by byte. For A B 255 241 C, OnData gets A B, OnCommand
// gets 241, and the final flush hands on C.
void TelnetCodec::Receive(std::span<const std::uint8_t> bytes) {
  std::size_t run = 0;  // where the data bytes not yet handed on begin
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t byte = bytes[i];
    switch (state_) {
      case State::Data:
        if (byte != telnet::kIac) continue;  // one more byte of the run
        FlushData(bytes, run, i);
        state_ = State::Iac;
        break;
      case State::Iac:
        Command(byte);
        break;
      case State::Negotiation:
        state_ = State::Data;
        Negotiation(verb_, byte);
        break;
      case State::SbOption:
        sbOption_ = byte;
        sb_.clear();
        state_ = State::SbData;
        break;
      case State::SbData:
        if (byte == telnet::kIac) {
          state_ = State::SbDataIac;
        } else {
          AppendSubnegotiation(byte);
        }
        break;
      case State::SbDataIac:
        if (byte == telnet::kSe) {
          state_ = State::Data;
          events_.OnSubnegotiation(sbOption_, sb_);
        } else if (byte == telnet::kIac) {
          // Set before the append, which moves on to Data itself when the buffer is full; the
          // other way round that change would be lost.
          state_ = State::SbData;
          AppendSubnegotiation(byte);
        } else {
          // A command inside a sub-negotiation ends it: what came so far is
          // handed on, and the command is taken as it stands.
          events_.OnWarning("a command interrupted a sub-negotiation");
          events_.OnSubnegotiation(sbOption_, sb_);
          Command(byte);
        }
        break;
    }
    run = i + 1;
  }
  // In any other state the input stopped inside a command; the data before it was flushed when its
  // IAC came.
  if (state_ == State::Data) FlushData(bytes, run, bytes.size());
}

// Takes the byte after an IAC, also when it breaks into a sub-negotiation, so each branch sets the
// next state. A doubled IAC is one data byte of 255.
void TelnetCodec::Command(std::uint8_t byte) {
  if (byte == telnet::kIac) {
    static constexpr std::uint8_t kEscaped = telnet::kIac;
    state_ = State::Data;
    events_.OnData(std::span<const std::uint8_t>(&kEscaped, 1));
  } else if (IsNegotiation(byte)) {
    verb_ = static_cast<TelnetVerb>(byte);
    state_ = State::Negotiation;
  } else if (byte == telnet::kSb) {
    state_ = State::SbOption;
  } else {
    state_ = State::Data;
    events_.OnCommand(byte);
  }
}

// On overflow OnSubnegotiation is not called; the bytes kept so far lie unused until the next
// sub-negotiation clears them.
void TelnetCodec::AppendSubnegotiation(std::uint8_t byte) {
  if (sb_.size() >= telnet::kMaxSubnegotiation) {
    // Too long to be any option this program reads: the byte is dropped and
    // what follows is data again.
    events_.OnWarning("a sub-negotiation too long to keep");
    state_ = State::Data;
    return;
  }
  sb_.push_back(byte);
}

// Chooses which end the verb is about, so that Answer needs only one set of rules. WILL 24, for
// example, picks peer_[24] and is answered by DO 24 or DONT 24.
void TelnetCodec::Negotiation(TelnetVerb verb, std::uint8_t option) {
  // WILL and WONT speak of the peer's end, which we agree to with DO; DO and
  // DONT ask for ours, which we agree to with WILL.
  static constexpr End kPeersEnd = {TelnetVerb::Will,
                                    TelnetVerb::Wont,
                                    TelnetVerb::Do,
                                    TelnetVerb::Dont,
                                    &TelnetOptionPolicy::peerMay,
                                    "DONT answered by WILL"};
  static constexpr End kOurEnd = {TelnetVerb::Do,
                                  TelnetVerb::Dont,
                                  TelnetVerb::Will,
                                  TelnetVerb::Wont,
                                  &TelnetOptionPolicy::weWill,
                                  "WONT answered by DO"};
  const bool peers = verb == TelnetVerb::Will || verb == TelnetVerb::Wont;
  const bool on = verb == TelnetVerb::Will || verb == TelnetVerb::Do;
  Answer(peers ? kPeersEnd : kOurEnd, peers ? peer_[option] : us_[option], on, option);
}

// RFC 1143, section 7, for one end of an option: the peer says it is on or
// off (or asks ours to be), and the state of that end says what follows.
void TelnetCodec::Answer(const End& end, Q& q, bool on, std::uint8_t option) {
  // In each case the state changes before the events go out, so a handler that asks WeHave or
  // PeerHas sees the new one. Yes stays silent: answering a repeated verb could set two sides
  // replying to each other for ever.
  if (on) {
    switch (q) {
      case Q::No: {
        const TelnetOptionPolicy* policy = PolicyOf(option);
        if (policy != nullptr && policy->*end.agreed) {
          q = Q::Yes;
          SendCommand(end.agree, option);
          events_.OnOption(end.on, option);
        } else {
          SendCommand(end.refuse, option);
        }
        break;
      }
      case Q::Yes:
        break;
      case Q::WantNo:
        q = Q::No;
        events_.OnOption(end.off, option);
        events_.OnWarning(end.contradiction);
        break;
      case Q::WantNoOpposite:
        q = Q::Yes;
        events_.OnOption(end.on, option);
        events_.OnWarning(end.contradiction);
        break;
      case Q::WantYes:
        q = Q::Yes;
        events_.OnOption(end.on, option);
        break;
      // The peer agreed to something no longer wanted. After Negotiate with DO and then DONT, a
      // WILL is reported as on and answered by DONT; the peer's WONT then brings the state to No.
      case Q::WantYesOpposite:
        q = Q::WantNo;
        SendCommand(end.refuse, option);
        events_.OnOption(end.on, option);
        break;
    }
    return;
  }
  switch (q) {
    case Q::No:
      break;
    case Q::Yes:
      q = Q::No;
      SendCommand(end.refuse, option);
      events_.OnOption(end.off, option);
      break;
    case Q::WantNo:
      q = Q::No;
      events_.OnOption(end.off, option);
      break;
    // The peer has confirmed the off, so the on that was put aside meanwhile can now be sent.
    case Q::WantNoOpposite:
      q = Q::WantYes;
      SendCommand(end.agree, option);
      break;
    // The peer refused our ask, which needs no reply.
    case Q::WantYes:
    case Q::WantYesOpposite:
      q = Q::No;
      break;
  }
}

// Sends only from a settled No or Yes, so one ask at most is open for an end. A change of mind
// before the reply is kept as an Opposite state, and a second change cancels it; Answer acts on it
// when the reply comes.
void TelnetCodec::Negotiate(TelnetVerb verb, std::uint8_t option) {
  const bool ours = verb == TelnetVerb::Will || verb == TelnetVerb::Wont;
  const bool on = verb == TelnetVerb::Will || verb == TelnetVerb::Do;
  Q& q = ours ? us_[option] : peer_[option];
  if (on) {
    switch (q) {
      case Q::No:
        q = Q::WantYes;
        SendCommand(verb, option);
        break;
      case Q::WantNo:
        q = Q::WantNoOpposite;
        break;
      case Q::WantYesOpposite:
        q = Q::WantYes;
        break;
      case Q::Yes:
      case Q::WantNoOpposite:
      case Q::WantYes:
        break;
    }
    return;
  }
  switch (q) {
    case Q::Yes:
      q = Q::WantNo;
      SendCommand(verb, option);
      break;
    case Q::WantNoOpposite:
      q = Q::WantNo;
      break;
    case Q::WantYes:
      q = Q::WantYesOpposite;
      break;
    case Q::No:
    case Q::WantNo:
    case Q::WantYesOpposite:
      break;
  }
}

void TelnetCodec::SendCommand(TelnetVerb verb, std::uint8_t option) {
  const std::array<std::uint8_t, 3> bytes = {telnet::kIac, static_cast<std::uint8_t>(verb), option};
  events_.OnSend(bytes);
}

// Each 255 in the data is doubled, or the peer would read it as the start of a command: 1 255 2
// goes out as 1 255 255 2. The escaped copy lives in out_, which the next such call overwrites.
void TelnetCodec::Send(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  if (std::find(data.begin(), data.end(), telnet::kIac) == data.end()) {
    events_.OnSend(data);
    return;
  }
  out_.clear();
  for (const std::uint8_t byte : data) {
    out_.push_back(byte);
    if (byte == telnet::kIac) out_.push_back(byte);
  }
  events_.OnSend(out_);
}

void TelnetCodec::Send(std::string_view data) {
  Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()),
                                     data.size()));
}

// Only the payload is escaped; the IAC SB and IAC SE around it must stay single to be read as
// commands.
void TelnetCodec::SendSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> data) {
  out_.assign({telnet::kIac, telnet::kSb, option});
  for (const std::uint8_t byte : data) {
    out_.push_back(byte);
    if (byte == telnet::kIac) out_.push_back(byte);
  }
  out_.push_back(telnet::kIac);
  out_.push_back(telnet::kSe);
  events_.OnSend(out_);
}

// Does not look at the option's state; the protocol wants the peer to have agreed to the option
// first. The reply arrives through OnSubnegotiation, and TerminalTypeIs reads it.
void TelnetCodec::RequestTerminalType() {
  static constexpr std::uint8_t kSend = telnet::kTerminalTypeSend;
  SendSubnegotiation(telnet::kTerminalType, std::span<const std::uint8_t>(&kSend, 1));
}

// The name ends at the first zero byte or at the end of the data. An IS byte alone gives an empty
// name, not nullopt.
std::optional<std::string> TerminalTypeIs(std::span<const std::uint8_t> data) {
  if (data.empty() || data[0] != telnet::kTerminalTypeIs) return std::nullopt;
  const auto name = data.subspan(1);
  const auto end = std::find(name.begin(), name.end(), 0);
  return std::string(name.begin(), end);
}

}  // namespace gyr
