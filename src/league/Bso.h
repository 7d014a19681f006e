// The mailer's Binkley-style outbound (BSO): a file attach for a node is a
// line naming the file in the node's .flo, and a node the mailer is talking
// to has a .bsy flag that anyone else touching its files must respect, by
// creating it first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyr::league {

struct FtnAddress {
  int zone = 0, net = 0, node = 0, point = 0;
};

// "21:1/100", "21:1/100.2", "2:5020/101@fidonet" (the domain is ignored).
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
std::string FormatFtnAddress(const FtnAddress& address);

// The node's files in outbound without their extension: for the default
// zone OUTBOUND/NNNNFFFF, for another OUTBOUND.ZZZ/NNNNFFFF, for a point
// .../NNNNFFFF.pnt/0000PPPP (all hex).
std::string OutboundStem(const std::string& outbound, int defaultZone, const FtnAddress& node);

// The node's .bsy flag, held while an object lives.
class BusyFlag {
 public:
  // Creates stem + ".bsy" exclusively; not held when the mailer (or another
  // of us) has it, or it cannot be made (reason says which).
  explicit BusyFlag(const std::string& stem);
  ~BusyFlag();
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool Held() const { return held_; }
  const std::string& Reason() const { return reason_; }
  const std::string& Stem() const { return stem_; }

 private:
  std::string stem_;
  std::string path_;
  bool held_ = false;
  std::string reason_;
};

// With the node's busy flag held: adds "^file" to stem + ".flo" (the mailer
// deletes the file once sent) and drops the lines that name a file for which
// supersedes(path) is true, deleting those files: an earlier packet not yet
// sent is replaced by one that holds all it held. The .flo is replaced whole.
bool AttachFile(const std::string& stem, const std::string& file,
                bool (*supersedes)(std::string_view path, std::string_view file),
                std::string& reason);

}  // namespace gyr::league
