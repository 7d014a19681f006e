// The codec against libtelnet: the same random and hostile streams, the
// same local requests, must give the same data bytes, the same bytes for the
// line and the same option, command and sub-negotiation events.
//
// Where the two are known to part, the streams avoid it on purpose:
// - libtelnet starts zlib decompression on IAC SB COMPRESS2 IAC SE even when
//   nobody agreed to the option; the codec has no compression and treats it
//   as any sub-negotiation. Streams never hold IAC SB 86.
// - libtelnet answers a WONT that comes while a DONT is waiting with a
//   request to turn the option on queued (RFC 1143's WANTNO OPPOSITE) by an
//   event instead of sending DO. The program never queues such a change of
//   mind; the streams never ask to turn an option on again after asking to
//   turn it off.
// - After this side's own WONT is agreed to with DONT, libtelnet reports a
//   WONT event where the codec reports Dont, as for every change at this
//   end. The program never turns off an option of its own end; the streams
//   never ask WONT.
// Warnings are not compared: their texts are each codec's own.
#include <gtest/gtest.h>

#include <libtelnet.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "telnet/SessionOptions.h"
#include "telnet/TelnetCodec.h"
#include "telnet/TelnetOptions.h"

namespace gyr {
namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  char digits[4];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

const char* VerbName(int verb) {
  switch (verb) {
    case telnet::kWill:
      return "WILL";
    case telnet::kWont:
      return "WONT";
    case telnet::kDo:
      return "DO";
    default:
      return "DONT";
  }
}

// What one side did, data and line bytes gathered into runs so that how
// each codec cuts them up does not matter.
struct Transcript {
  std::vector<std::string> lines;

  void Run(const char* kind, const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return;
    const std::string prefix = std::string(kind) + " ";
    if (!lines.empty() && lines.back().rfind(prefix, 0) == 0) {
      lines.back() += Hex(bytes, size);
    } else {
      lines.push_back(prefix + Hex(bytes, size));
    }
  }
  void Line(std::string line) { lines.push_back(std::move(line)); }
};

struct Policy {
  std::vector<TelnetOptionPolicy> ours;
  std::vector<telnet_telopt_t> theirs;
};

// One side's rows of the session's table, for the codec and for libtelnet.
Policy PolicyOf(TelnetSide side) {
  Policy policy;
  const auto rows = SessionPolicies(side);
  policy.ours.assign(rows.begin(), rows.end());
  for (const TelnetOptionPolicy& row : rows) {
    policy.theirs.push_back({static_cast<short>(row.option),
                             static_cast<unsigned char>(row.weWill ? TELNET_WILL : TELNET_WONT),
                             static_cast<unsigned char>(row.peerMay ? TELNET_DO : TELNET_DONT)});
  }
  policy.theirs.push_back({-1, 0, 0});
  return policy;
}

Policy DoorPolicy() { return PolicyOf(TelnetSide::Door); }
Policy ServerPolicy() { return PolicyOf(TelnetSide::NameDialogue); }

class OurSide : public TelnetEvents {
 public:
  explicit OurSide(const Policy& policy) : codec(policy.ours, *this) {}
  void OnData(std::span<const std::uint8_t> bytes) override {
    transcript.Run("DATA", bytes.data(), bytes.size());
  }
  void OnSend(std::span<const std::uint8_t> bytes) override {
    transcript.Run("SEND", bytes.data(), bytes.size());
  }
  void OnOption(TelnetVerb verb, std::uint8_t option) override {
    transcript.Line(std::string(VerbName(static_cast<int>(verb))) + " " + std::to_string(option));
  }
  void OnSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> data) override {
    transcript.Line("SB " + std::to_string(option) + " " + Hex(data.data(), data.size()));
    if (option == telnet::kTerminalType) {
      if (const auto name = TerminalTypeIs(data)) transcript.Line("TTYPE " + *name);
    }
  }
  void OnCommand(std::uint8_t command) override {
    transcript.Line("IAC " + std::to_string(command));
  }

  Transcript transcript;
  TelnetCodec codec;
};

class TheirSide {
 public:
  explicit TheirSide(const Policy& policy)
      : telnet_(telnet_init(policy.theirs.data(), &TheirSide::OnEvent, 0, this)) {}
  ~TheirSide() { telnet_free(telnet_); }
  TheirSide(const TheirSide&) = delete;
  TheirSide& operator=(const TheirSide&) = delete;

  telnet_t* telnet() { return telnet_; }
  Transcript transcript;

 private:
  static void OnEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TheirSide*>(self)->Handle(*event);
  }
  void Handle(const telnet_event_t& event) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(event.data.buffer);
    switch (event.type) {
      case TELNET_EV_DATA:
        transcript.Run("DATA", data, event.data.size);
        break;
      case TELNET_EV_SEND:
        transcript.Run("SEND", data, event.data.size);
        break;
      case TELNET_EV_WILL:
      case TELNET_EV_WONT:
      case TELNET_EV_DO:
      case TELNET_EV_DONT: {
        const int verb = event.type == TELNET_EV_WILL   ? telnet::kWill
                         : event.type == TELNET_EV_WONT ? telnet::kWont
                         : event.type == TELNET_EV_DO   ? telnet::kDo
                                                        : telnet::kDont;
        transcript.Line(std::string(VerbName(verb)) + " " + std::to_string(event.neg.telopt));
        break;
      }
      case TELNET_EV_SUBNEGOTIATION:
        transcript.Line(
            "SB " + std::to_string(event.sub.telopt) + " " +
            Hex(reinterpret_cast<const std::uint8_t*>(event.sub.buffer), event.sub.size));
        break;
      case TELNET_EV_TTYPE:
        if (event.ttype.cmd == TELNET_TTYPE_IS) {
          transcript.Line(std::string("TTYPE ") + event.ttype.name);
        }
        break;
      case TELNET_EV_IAC:
        transcript.Line("IAC " + std::to_string(event.iac.cmd));
        break;
      case TELNET_EV_ERROR:
        transcript.Line(std::string("ERROR ") + event.error.msg);
        break;
      default:
        // Warnings, and the parsed forms of ZMP, ENVIRON and MSSP that come
        // after their sub-negotiation event.
        break;
    }
  }

  telnet_t* telnet_;
};

// One step of a session: bytes from the line, or a request of this side.
struct Step {
  enum class Kind { Receive, Send, Negotiate, RequestTerminalType } kind;
  std::vector<std::uint8_t> bytes;
  TelnetVerb verb = TelnetVerb::Will;
  std::uint8_t option = 0;
};

class StreamMaker {
 public:
  explicit StreamMaker(unsigned seed) : random_(seed) {}

  std::vector<Step> Session() {
    std::vector<std::uint8_t> line;
    const int tokens = Between(1, 60);
    for (int i = 0; i < tokens; ++i) Token(line);
    // Never IAC SB COMPRESS2 (see above).
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
      if (line[i] == telnet::kIac && line[i + 1] == telnet::kSb && line[i + 2] == 86) {
        line[i + 2] = 87;
      }
    }
    std::vector<Step> steps;
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t size = std::min<std::size_t>(line.size() - at, Between(1, 64));
      steps.push_back({Step::Kind::Receive, {line.begin() + at, line.begin() + at + size}});
      at += size;
      if (Between(0, 3) == 0) steps.push_back(LocalStep());
    }
    return steps;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Between(0, 255)); }
  std::uint8_t Option() {
    static constexpr std::uint8_t kOptions[] = {0, 1, 3, 5, 24, 31, 255};
    return Between(0, 3) == 0 ? Byte() : kOptions[Between(0, 6)];
  }

  void Token(std::vector<std::uint8_t>& line) {
    const auto iac = [&](std::uint8_t byte) {
      line.push_back(telnet::kIac);
      line.push_back(byte);
    };
    switch (Between(0, 9)) {
      case 0:
      case 1:
        for (int n = Between(1, 20); n > 0; --n) line.push_back(Byte() % 255);
        break;
      case 2:
        iac(telnet::kIac);
        break;
      case 3:
        iac(static_cast<std::uint8_t>(Between(0, 1) ? Between(240, 249) : Between(0, 239)));
        break;
      case 4:
      case 5:
        iac(static_cast<std::uint8_t>(Between(telnet::kWill, telnet::kDont)));
        line.push_back(Option());
        break;
      case 6: {
        // A sub-negotiation: whole, cut short, broken by a command, or long.
        iac(telnet::kSb);
        line.push_back(Option());
        const int size = Between(0, 12) == 0 ? Between(16370, 16400) : Between(0, 30);
        for (int n = 0; n < size; ++n) {
          const std::uint8_t byte = Byte();
          line.push_back(byte);
          if (byte == telnet::kIac) line.push_back(Between(0, 5) ? telnet::kIac : Byte());
        }
        if (Between(0, 5) != 0) iac(telnet::kSe);
        break;
      }
      case 7: {
        iac(telnet::kSb);
        line.push_back(telnet::kTerminalType);
        line.push_back(static_cast<std::uint8_t>(Between(0, 2)));
        for (const char c : {'X', 'T', 'E', 'R', 'M'}) line.push_back(static_cast<std::uint8_t>(c));
        iac(telnet::kSe);
        break;
      }
      case 8:
        iac(telnet::kSb);
        line.push_back(telnet::kWindowSize);
        for (int n = 0; n < 4; ++n) line.push_back(Byte());
        iac(telnet::kSe);
        break;
      default:
        for (int n = Between(1, 8); n > 0; --n) line.push_back(Byte());
        break;
    }
  }

  Step LocalStep() {
    switch (Between(0, 2)) {
      case 0: {
        Step step{Step::Kind::Send, {}};
        for (int n = Between(1, 16); n > 0; --n) step.bytes.push_back(Byte());
        return step;
      }
      case 1:
        return {Step::Kind::RequestTerminalType, {}};
      default: {
        Step step{Step::Kind::Negotiate, {}};
        step.option = Option();
        static constexpr TelnetVerb kVerbs[] = {TelnetVerb::Will, TelnetVerb::Do, TelnetVerb::Dont};
        step.verb = kVerbs[Between(0, 2)];
        const bool ours = step.verb == TelnetVerb::Will || step.verb == TelnetVerb::Wont;
        const bool on = step.verb == TelnetVerb::Will || step.verb == TelnetVerb::Do;
        std::set<int>& off = ours ? turnedOffOurs_ : turnedOffPeers_;
        // No change of mind after asking to turn an option off (see above).
        if (on && off.count(step.option) != 0) return {Step::Kind::RequestTerminalType, {}};
        if (!on) off.insert(step.option);
        return step;
      }
    }
  }

  std::mt19937 random_;
  std::set<int> turnedOffOurs_;
  std::set<int> turnedOffPeers_;
};

void Play(const Policy& policy, bool negotiateFirst, const std::vector<Step>& steps, OurSide& ours,
          TheirSide& theirs) {
  if (negotiateFirst) {
    // What the server asks for as a caller connects.
    OpenSession(ours.codec);
    for (const TelnetOptionRow& row : kTelnetOptions) {
      const auto option = static_cast<unsigned char>(row.option);
      if (row.offer) telnet_negotiate(theirs.telnet(), TELNET_WILL, option);
      if (row.request) telnet_negotiate(theirs.telnet(), TELNET_DO, option);
    }
  }
  (void)policy;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Receive:
        ours.codec.Receive(step.bytes);
        telnet_recv(theirs.telnet(), reinterpret_cast<const char*>(step.bytes.data()),
                    step.bytes.size());
        break;
      case Step::Kind::Send:
        ours.codec.Send(step.bytes);
        telnet_send(theirs.telnet(), reinterpret_cast<const char*>(step.bytes.data()),
                    step.bytes.size());
        break;
      case Step::Kind::Negotiate:
        ours.codec.Negotiate(step.verb, step.option);
        telnet_negotiate(theirs.telnet(), static_cast<unsigned char>(step.verb), step.option);
        break;
      case Step::Kind::RequestTerminalType:
        ours.codec.RequestTerminalType();
        telnet_ttype_send(theirs.telnet());
        break;
    }
  }
}

struct Setting {
  const char* name;
  Policy (*policy)();
  bool negotiateFirst;
};

class TelnetDifferential : public testing::TestWithParam<Setting> {};

TEST_P(TelnetDifferential, SameEventsAsLibtelnet) {
  const Setting& setting = GetParam();
  const Policy policy = setting.policy();
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    StreamMaker maker(seed);
    const std::vector<Step> steps = maker.Session();
    OurSide ours(policy);
    TheirSide theirs(policy);
    Play(policy, setting.negotiateFirst, steps, ours, theirs);
    const auto& a = ours.transcript.lines;
    const auto& b = theirs.transcript.lines;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string mine = i < a.size() ? a[i] : "(nothing)";
      const std::string libs = i < b.size() ? b[i] : "(nothing)";
      if (mine != libs) {
        FAIL() << "seed " << seed << ", event " << i << " of " << setting.name << ":\n  ours "
               << mine.substr(0, 300) << "\n  libtelnet " << libs.substr(0, 300);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, TelnetDifferential,
                         testing::Values(Setting{"door socket", DoorPolicy, false},
                                         Setting{"served caller", ServerPolicy, true}),
                         [](const testing::TestParamInfo<Setting>& info) {
                           return info.param.negotiateFirst ? "ServedCaller" : "DoorSocket";
                         });

}  // namespace
}  // namespace gyr
