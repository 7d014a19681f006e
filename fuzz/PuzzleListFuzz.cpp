// The sysop's plain list of puzzles, as --format-puzzles reads it: the input
// is the whole list. Whatever the formatter writes must pass the checker, and
// its status must agree with the problems it reported (warnings are none).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "base/Sink.h"
#include "puzzles/PuzzleCheck.h"
#include "puzzles/PuzzleFormat.h"

using gyr::fuzz::Require;

namespace {

// A report line other than a warning (a letter written otherwise than the
// list has it is no problem, and leaves the status clean).
bool AnyProblem(std::string_view report) {
  while (!report.empty()) {
    const auto end = report.find('\n');
    const std::string_view line = report.substr(0, end);
    if (line.find(": warning: ") == std::string_view::npos) return true;
    if (end == std::string_view::npos) break;
    report.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list = gyr::fuzz::WriteScratchFile("list.txt", data, size);
  gyr::StringSink out;
  gyr::StringSink problems;
  const int status = gyr::FormatPuzzleFile(list, out, problems);
  Require(status == gyr::kCheckClean || status == gyr::kCheckProblems,
          "the formatter could not read a readable list");
  Require((status == gyr::kCheckClean) == !AnyProblem(problems.Text()),
          "the formatter's status and its report disagree");
  if (out.Text().empty()) {
    Require(status == gyr::kCheckProblems, "nothing written, yet no problem reported");
    return 0;
  }

  const std::string written = out.Text();
  const std::string file = gyr::fuzz::WriteScratchFile(
      "GYR.WRD", reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
  gyr::StringSink report;
  Require(gyr::CheckPuzzleFile(file, report) == gyr::kCheckClean,
          "the checker finds problems in what the formatter wrote");
  return 0;
}
