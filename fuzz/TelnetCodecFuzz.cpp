// Any byte stream from a telnet peer through the codec, cut into reads at
// places the input chooses. The codec must not fail, must answer each
// negotiation with at most one command, and the data it decodes, sent back
// through a codec and decoded again, must come out the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "telnet/SessionOptions.h"
#include "telnet/TelnetCodec.h"

namespace {

using gyr::fuzz::Require;

class Collect : public gyr::TelnetEvents {
 public:
  void OnData(std::span<const std::uint8_t> bytes) override {
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  void OnSend(std::span<const std::uint8_t> bytes) override {
    sent.insert(sent.end(), bytes.begin(), bytes.end());
  }
  void OnSubnegotiation(std::uint8_t, std::span<const std::uint8_t> bytes) override {
    Require(bytes.size() <= gyr::telnet::kMaxSubnegotiation, "a sub-negotiation past the bound");
  }
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> sent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte sets the length of every read (1 to 32 bytes).
  const std::size_t chunk = data[0] % 32 + 1;
  const std::span<const std::uint8_t> line(data + 1, size - 1);

  Collect decoded;
  gyr::TelnetCodec codec(gyr::SessionPolicies(gyr::TelnetSide::NameDialogue), decoded);
  std::size_t negotiations = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == gyr::telnet::kIac && line[i + 1] >= gyr::telnet::kWill) ++negotiations;
  }
  for (std::size_t at = 0; at < line.size(); at += chunk) {
    codec.Receive(line.subspan(at, std::min(chunk, line.size() - at)));
  }
  Require(decoded.data.size() <= line.size(), "more data out than bytes in");
  Require(decoded.sent.size() <= 3 * negotiations, "an answer for nothing asked");

  Collect again;
  gyr::TelnetCodec sender(gyr::SessionPolicies(gyr::TelnetSide::NameDialogue), again);
  sender.Send(decoded.data);
  Collect twice;
  gyr::TelnetCodec receiver(gyr::SessionPolicies(gyr::TelnetSide::NameDialogue), twice);
  receiver.Receive(again.sent);
  Require(twice.data == decoded.data, "data changed on a round trip");
  return 0;
}
