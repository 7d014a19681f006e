#include "puzzles/PuzzleCheck.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/TextLines.h"
#include "bbs/PathCalls.h"
#include "puzzles/CharClasses.h"
#include "puzzles/detail/ShownChars.h"

namespace gyr {
namespace {

constexpr std::size_t kMaxLineLength = 68;
constexpr std::size_t kMaxCategoryLength = 40;
// The game reads a line in pieces of at most 69 characters, its line end
// (CR LF taken as one) included, so a longer line becomes several lines.
constexpr std::uint64_t kGamePiece = 69;
// The game counts the lines in 16 bits.
constexpr std::uint64_t kMaxGameLines = 65535;
// A piece takes at most 70 bytes of the file, so a larger file surely holds
// more lines than the game can count; reading stops there.
constexpr std::uint64_t kMaxFileBytes = (kMaxGameLines + 1) * (kGamePiece + 1);
// Characters of one line kept for the checks; the rest is only counted, so a
// file without line ends costs no more memory than this.
constexpr std::size_t kKeptPerLine = 1024;
// Repeats across the file gathered before the rest are given up.
constexpr std::size_t kMostRepeatsTold = 10000;
// Characters listed in one message before "...".

// Writes the problems and counts those past the first kCheckMaxShown.
class Report {
 public:
  Report(const std::string& path, Sink& out, bool warnings)
      : path_(path), out_(out), warnings_(warnings) {}

  void At(std::uint64_t line, const std::string& message) {
    Print(path_ + ":" + std::to_string(line) + ": " + message);
  }
  void File(const std::string& message) { Print(path_ + ": " + message); }
  // Printed only when warnings were asked for; they share the limit.
  void Warn(std::uint64_t line, const std::string& message) {
    if (!warnings_) return;
    ++warningCount_;
    if (++shown_ <= kCheckMaxShown) {
      out_ << path_ << ":" << line << ": warning: " << message << '\n';
    }
  }

  // A warning about the file as a whole.
  void WarnFile(const std::string& message) {
    if (!warnings_) return;
    ++warningCount_;
    if (++shown_ <= kCheckMaxShown) out_ << path_ << ": warning: " << message << '\n';
  }

  void Finish() {
    if (shown_ > kCheckMaxShown) {
      out_ << path_ << ": " << (shown_ - kCheckMaxShown)
           << (warnings_ ? " more problems and warnings not shown\n"
                         : " more problems not shown\n");
    }
  }
  bool Any() const { return count_ > 0; }
  bool Warns() const { return warnings_; }
  std::size_t Problems() const { return count_; }
  std::size_t Warnings() const { return warningCount_; }

 private:
  void Print(const std::string& text) {
    ++count_;
    if (++shown_ <= kCheckMaxShown) out_ << text << '\n';
  }

  const std::string& path_;
  Sink& out_;
  bool warnings_;
  std::size_t count_ = 0;
  std::size_t warningCount_ = 0;
  std::size_t shown_ = 0;
};

// One puzzle as the repeat warnings compare it with the others.
struct Answer {
  std::uint64_t line = 0;
  std::string category;
  std::string solution;            // the puzzle less its '+' signs
  std::vector<std::string> words;  // commas and full stops at a word's end dropped
};

// What the summary tells about the puzzles read.
struct Tally {
  std::uint64_t puzzles = 0;
  std::set<std::string> categories;
  std::size_t mostBoardLines = 0;
  std::uint64_t mostBoardLinesAt = 0;
  std::size_t widestLine = 0;
  std::uint64_t widestLineAt = 0;
  // Each solution seen and the line of its first puzzle.
  std::map<std::string, std::uint64_t> solutions;
  // The category line before the puzzle being read.
  std::string category;
  // Every puzzle with letters, kept when warnings are asked for.
  std::vector<Answer> answers;
};

struct Line {
  std::string text;          // the first kKeptPerLine characters
  std::uint64_t length = 0;  // all characters, the line end not counted
  bool ended = false;        // the line has a line end
  bool lone_cr = false;      // a CR not followed by LF stands in the line
};

enum class ReadEnd { kDone, kStopped, kTooBig, kError };

// Lines of raw bytes: LF or CR LF ends a line; a CR on its own is an ordinary
// character of the line, as the game sees it; a last line without a line end
// counts. on_line answers false to stop the reading.
ReadEnd SplitLines(InputFile& in, const std::function<bool(const Line&)>& on_line) {
  Line line;
  bool pending_cr = false;
  const auto add = [&line](char c) {
    if (line.text.size() < kKeptPerLine) line.text += c;
    ++line.length;
    if (c == '\r') line.lone_cr = true;
  };
  std::uint64_t bytes = 0;
  char buffer[65536];
  bool endOfFileByte = false;  // the game's text ends at a DOS end-of-file byte
  for (std::size_t got = sizeof buffer; got == sizeof buffer && !endOfFileByte;) {
    got = in.Read(buffer, sizeof buffer);
    for (std::size_t i = 0; i < got && !endOfFileByte; ++i) {
      if (++bytes > kMaxFileBytes) return ReadEnd::kTooBig;
      const char c = buffer[i];
      if (c == 0x1A) {
        endOfFileByte = true;
        break;
      }
      if (pending_cr) {
        pending_cr = false;
        if (c != '\n') add('\r');
      }
      if (c == '\r') {
        pending_cr = true;
      } else if (c == '\n') {
        line.ended = true;
        if (!on_line(line)) return ReadEnd::kStopped;
        line = Line{};
      } else {
        add(c);
      }
    }
  }
  if (in.Failed()) return ReadEnd::kError;
  if (pending_cr) add('\r');
  if (line.length > 0 && !on_line(line)) return ReadEnd::kStopped;
  return ReadEnd::kDone;
}

// How many lines the game takes this line for.
std::uint64_t GameLines(const Line& line) {
  return (line.length + (line.ended ? 1 : 0) + kGamePiece - 1) / kGamePiece;
}

// A piece of the puzzle for a message, with anything unprintable in hex.
std::string ShownText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    shown += (u >= 0x20 && u <= 0x7E) ? std::string(1, c) : ShownChar(u);
  }
  return shown;
}

bool IsLetterCell(char c) { return c != '+' && c != ' ' && !IsShownSign(c); }

void CheckAnyLine(const Line& line, std::uint64_t number, Report& report) {
  if (line.length > kMaxLineLength) {
    report.At(number, "the line is " + std::to_string(line.length) + " characters long; at most " +
                          std::to_string(kMaxLineLength) + " fit (the game reads it as " +
                          std::to_string(GameLines(line)) +
                          " lines, which shifts the pairing of every later line)");
  }
  if (line.lone_cr) {
    report.At(number, "a CR without LF stands in the line; end lines with CR LF or LF");
  }
}

void CheckCategory(const Line& line, std::uint64_t number, Report& report) {
  if (line.length == 0) {
    report.At(number, "empty category line (a blank line shifts the pairing of every later line)");
    return;
  }
  if (line.length > kMaxCategoryLength) {
    report.At(number, "the category is " + std::to_string(line.length) +
                          " characters long; at most " + std::to_string(kMaxCategoryLength) +
                          " are shown");
  }
  std::set<unsigned char> controls;
  for (const char c : line.text) {
    const auto u = static_cast<unsigned char>(c);
    if (IsControlByte(u) && c != '\r') controls.insert(u);
  }
  if (!controls.empty()) {
    report.At(number, "control characters in the category: " + ShownChars(controls));
  }
}

void CheckBreaks(std::string_view text, std::uint64_t number, Report& report) {
  std::size_t board_line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '+') continue;
    std::size_t end = i;
    while (end < text.size() && text[end] == '+') ++end;
    const std::size_t after_line = board_line;
    board_line += end - i;
    if (i > 0 && end < text.size()) {
      const char before = text[i - 1];
      const char after = text[end];
      const std::string where = "the '+' after board line " + std::to_string(after_line);
      if (before != ' ' && after != ' ') {
        std::size_t from = i;
        while (from > 0 && text[from - 1] != ' ' && text[from - 1] != '+') --from;
        std::size_t to = end;
        while (to < text.size() && text[to] != ' ' && text[to] != '+') ++to;
        report.At(number, where + " splits the word \"" + ShownText(text.substr(from, to - from)) +
                              "\"; put a blank before or after the '+'");
      } else if (before == ' ' && after == ' ') {
        report.At(number, "blanks on both sides of " + where +
                              ": the answer would need two blanks there; keep one");
      }
    }
    i = end - 1;
  }
}

// Letters that keep the rules yet leave the wheel little to pay for.
void WarnAboutPlay(std::string_view text, std::uint64_t number, Report& report, Tally& tally) {
  std::string solution;
  std::set<unsigned char> consonants;
  for (const char c : text) {
    if (c == '+') continue;
    solution += c;
    if (c >= 'A' && c <= 'Z' && !IsVowel(c)) consonants.insert(static_cast<unsigned char>(c));
  }
  Answer answer{number, tally.category, solution, {}};
  std::string word;
  const auto endWord = [&] {
    while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.pop_back();
    if (!word.empty()) answer.words.push_back(std::move(word));
    word.clear();
  };
  for (const char c : solution) {
    if (c == ' ') {
      endWord();
    } else {
      word += c;
    }
  }
  endWord();
  tally.answers.push_back(std::move(answer));

  const auto [first, isNew] = tally.solutions.emplace(solution, number);
  if (!isNew) {
    report.Warn(number, "the same solution as the puzzle on line " + std::to_string(first->second));
  }
  if (text.find("  ") != std::string_view::npos) {
    report.Warn(number, "two blanks in a row, which the caller has to type as well");
  }
  if (!consonants.empty() && consonants.size() < static_cast<std::size_t>(kCheckFewestConsonants)) {
    report.Warn(number, "only " + std::to_string(consonants.size()) + " different consonant" +
                            (consonants.size() == 1 ? "" : "s") + " (" + ShownChars(consonants) +
                            "): few spins before nothing is left to uncover");
  }
}

void CheckPuzzle(const Line& line, std::uint64_t number, Report& report, Tally& tally) {
  const std::string_view text = line.text;
  ++tally.puzzles;
  if (text.empty()) {
    report.At(number, "empty puzzle line");
    return;
  }

  std::size_t board_lines = 1;
  std::size_t cells = 0;
  const auto end_board_line = [&] {
    if (cells > tally.widestLine) {
      tally.widestLine = cells;
      tally.widestLineAt = number;
    }
    if (cells > kBoardMaxCells) {
      report.At(number, "board line " + std::to_string(board_lines) + " has " +
                            std::to_string(cells) + " cells; at most " +
                            std::to_string(kBoardMaxCells) + " fit");
    }
    cells = 0;
  };
  bool any_letter = false;
  std::set<unsigned char> lower;
  std::set<unsigned char> other;
  for (const char c : text) {
    if (c == '+') {
      end_board_line();
      ++board_lines;
      continue;
    }
    ++cells;
    if (!IsLetterCell(c)) continue;
    any_letter = true;
    const auto u = static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'z') {
      lower.insert(u);
    } else if ((c < 'A' || c > 'Z') && c != '\r') {
      other.insert(u);
    }
  }
  end_board_line();
  if (board_lines > tally.mostBoardLines) {
    tally.mostBoardLines = board_lines;
    tally.mostBoardLinesAt = number;
  }
  if (board_lines > kBoardMaxLines) {
    report.At(number, std::to_string(board_lines) + " board lines; at most " +
                          std::to_string(kBoardMaxLines) + " fit");
  }

  if (!any_letter) report.At(number, "the puzzle has no letters to uncover");
  if (!lower.empty()) {
    report.At(number, "lower-case letters " + ShownChars(lower) +
                          " can never be uncovered; write letters in upper case");
  }
  if (!other.empty()) {
    report.At(number, "letter cells may hold only A to Z, not " + ShownChars(other) +
                          " (such a cell stays hidden until the puzzle is solved)");
  }

  CheckBreaks(text, number, report);

  // The answer is the text less its '+' signs, blanks included.
  const auto first = text.find_first_not_of('+');
  const auto last = text.find_last_not_of('+');
  if (first != std::string_view::npos && text[first] == ' ') {
    report.At(number, "the puzzle starts with a blank, which the answer would have to include");
  }
  if (last != std::string_view::npos && text[last] == ' ' && line.length == text.size()) {
    report.At(number, "the puzzle ends with a blank, which the answer would have to include");
  }
  if (any_letter && report.Warns()) WarnAboutPlay(text, number, report, tally);
}

// Words of answer[from, to) joined by blanks: how two answers' words are compared.
std::string Span(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string key;
  for (std::size_t i = from; i < to; ++i) key += (i > from ? " " : "") + words[i];
  return key;
}

bool IsCategory(const std::string& category, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (category.size() == name.size() &&
        std::equal(category.begin(), category.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

bool IsBeforeAndAfter(const Answer& answer) {
  return IsCategory(answer.category, {"Before and After", "Before & After"});
}

bool IsNamed(const Answer& answer) {
  return IsCategory(answer.category, {"Same Name", "Person", "Fictional Character"});
}

// Small words that link the words of a phrase; two Before and After puzzles
// may share them without sharing a join.
bool IsLinkWord(std::string_view word) {
  static const std::set<std::string_view> kLinks = {
      "A",    "AN",  "THE", "OF",  "IN",   "ON",   "AT",   "TO",   "AND",  "OR",
      "FOR",  "BY",  "IS",  "IT",  "ITS",  "AS",   "UP",   "OUT",  "OFF",  "MY",
      "YOUR", "HIS", "HER", "OUR", "WITH", "FROM", "INTO", "OVER", "LIKE", "THEIR"};
  return kLinks.count(word) != 0;
}

// The full names of a Same Name, Person or Fictional Character puzzle: its
// parts of two or more words between "AND"s and after commas
// ("ARETHA FRANKLIN, THE QUEEN OF SOUL" names ARETHA FRANKLIN).
std::vector<std::pair<std::size_t, std::size_t>> Names(const Answer& answer) {
  std::vector<std::pair<std::size_t, std::size_t>> names;
  const std::vector<std::string>& words = answer.words;
  std::size_t from = 0;
  const auto endPart = [&](std::size_t to) {
    if (to >= from + 2) names.emplace_back(from, to);
  };
  std::string raw;  // the answer's words as written, to see where a comma ends one
  const std::vector<std::string> written = Words(answer.solution);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i < written.size()) raw = written[i];
    if (words[i] == "AND") {
      endPart(i);
      from = i + 1;
    } else if (!raw.empty() && raw.back() == ',') {
      endPart(i + 1);
      from = i + 1;
    }
  }
  endPart(words.size());
  return names;
}

// Repeats an editor would catch across the file: an answer of two or more
// words standing whole in another (the shorter one gives the longer away, or
// the longer spoils the shorter), two Before and After puzzles joined on the
// same word, one full name in two puzzles about names. Each pair of puzzles
// is told once, at the later of the two lines.
void WarnAboutRepeats(const std::vector<Answer>& answers, Report& report) {
  std::vector<std::pair<std::uint64_t, std::string>> warnings;
  std::set<std::pair<std::size_t, std::size_t>> told;
  // A file made to repeat itself could otherwise fill the memory with them.
  bool full = false;
  const auto tell = [&](std::size_t a, std::size_t b, const std::string& message) {
    if (warnings.size() == kMostRepeatsTold) {
      full = true;
      return;
    }
    if (!told.insert(std::minmax(a, b)).second) return;
    warnings.emplace_back(std::max(answers[a].line, answers[b].line), message);
  };
  const auto quoted = [&](std::size_t i) { return "\"" + ShownText(answers[i].solution) + "\""; };
  const auto line = [&](std::size_t i) { return std::to_string(answers[i].line); };

  std::unordered_map<std::string, std::size_t> whole;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i].words.size() >= 2)
      whole.emplace(Span(answers[i].words, 0, answers[i].words.size()), i);
  }
  for (std::size_t c = 0; c < answers.size() && !full; ++c) {
    const std::vector<std::string>& words = answers[c].words;
    for (std::size_t from = 0; from < words.size(); ++from) {
      for (std::size_t to = from + 2; to <= words.size(); ++to) {
        const auto found = whole.find(Span(words, from, to));
        if (found == whole.end() || found->second == c) continue;
        const std::size_t a = found->second;
        // The same solution twice is told by its own warning.
        if (answers[a].solution == answers[c].solution) continue;
        if (answers[a].line < answers[c].line) {
          tell(a, c,
               "the answer on line " + line(a) + ", " + quoted(a) +
                   ", stands whole in this one, which gives one of the two away");
        } else {
          tell(a, c,
               "this answer stands whole in the one on line " + line(c) + ", " + quoted(c) +
                   ", which gives one of the two away");
        }
      }
    }
  }

  // The join of a Before and After puzzle is never its first or last word.
  std::unordered_map<std::string, std::size_t> joins;
  for (std::size_t i = 0; i < answers.size() && !full; ++i) {
    if (!IsBeforeAndAfter(answers[i])) continue;
    const std::vector<std::string>& words = answers[i].words;
    for (std::size_t w = 1; w + 1 < words.size(); ++w) {
      if (IsLinkWord(words[w])) continue;
      const auto [first, isNew] = joins.emplace(words[w], i);
      if (!isNew && first->second != i) {
        tell(first->second, i,
             "\"" + ShownText(words[w]) + "\" also joins the Before and After puzzle on line " +
                 line(first->second));
      }
    }
  }

  std::unordered_map<std::string, std::size_t> names;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (!IsNamed(answers[i])) continue;
    for (const auto& [from, to] : Names(answers[i])) {
      names.emplace(Span(answers[i].words, from, to), i);
    }
  }
  for (std::size_t i = 0; i < answers.size() && !full; ++i) {
    if (!IsNamed(answers[i])) continue;
    const std::vector<std::string>& words = answers[i].words;
    for (const auto& [partFrom, partTo] : Names(answers[i])) {
      for (std::size_t from = partFrom; from < partTo; ++from) {
        for (std::size_t to = from + 2; to <= partTo; ++to) {
          const std::string name = Span(words, from, to);
          const auto found = names.find(name);
          if (found == names.end() || found->second == i) continue;
          const std::size_t other = found->second;
          if (answers[other].solution == answers[i].solution) continue;
          tell(other, i,
               "the name \"" + ShownText(name) + "\" is in the puzzle on line " +
                   line(answers[other].line < answers[i].line ? other : i) + " too");
        }
      }
    }
  }

  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [at, message] : warnings) report.Warn(at, message);
  if (full) {
    report.WarnFile("more than " + std::to_string(kMostRepeatsTold) +
                    " repeats across the file; the rest were not looked for");
  }
}

void PrintSummary(const std::string& path, const Tally& tally, const Report& report, Sink& out) {
  out << path << ": " << tally.puzzles << (tally.puzzles == 1 ? " puzzle" : " puzzles") << " in "
      << tally.categories.size() << (tally.categories.size() == 1 ? " category" : " categories");
  if (tally.mostBoardLines > 0) {
    out << "; the largest board has " << tally.mostBoardLines
        << (tally.mostBoardLines == 1 ? " line (line " : " lines (line ") << tally.mostBoardLinesAt
        << "), the widest line " << tally.widestLine << " cells (line " << tally.widestLineAt
        << ")";
  }
  out << "; " << report.Problems() << (report.Problems() == 1 ? " problem, " : " problems, ")
      << report.Warnings() << (report.Warnings() == 1 ? " warning\n" : " warnings\n");
}

}  // namespace

// GYR.WRD: lines in pairs, a category (at most 40 characters) then a puzzle;
// lines end with CR LF or LF and hold at most 68 characters. In a puzzle '+'
// starts the next board line, a blank is an empty cell, , . ' - are shown
// from the start and every other character is a letter cell, which must be
// A to Z; at most 6 board lines of at most 14 cells.
int CheckPuzzleFile(const std::string& path, Sink& out) {
  return CheckPuzzleFile(path, out, PuzzleCheckOutput{});
}

std::optional<std::string> OpenPuzzleInput(const std::string& path, std::string_view what,
                                           InputFile& in) {
  if (IsFolder(path)) {
    return "cannot read the " + std::string(what) + ": it is a directory";
  }
  errno = 0;
  if (in.Open(path)) return std::nullopt;
  const int cause = errno;
  return "cannot open the " + std::string(what) +
         (cause != 0 ? ": " + std::generic_category().message(cause) : std::string());
}

int CheckPuzzleFile(const std::string& path, Sink& out, const PuzzleCheckOutput& extra) {
  Report report(path, out, extra.warnings);
  Tally tally;
  InputFile in;
  if (const auto problem = OpenPuzzleInput(path, "puzzle file", in)) {
    report.File(*problem);
    return kCheckUnreadable;
  }

  std::uint64_t lines = 0;
  std::uint64_t game_lines = 0;
  const ReadEnd end = SplitLines(in, [&](const Line& line) {
    ++lines;
    game_lines += GameLines(line);
    if (game_lines > kMaxGameLines) {
      report.At(lines, "the file holds more than " + std::to_string(kMaxGameLines) +
                           " lines, more than the game can count; checking stops here");
      return false;
    }
    CheckAnyLine(line, lines, report);
    if (lines % 2 == 1) {
      CheckCategory(line, lines, report);
      tally.category = line.text;
      if (line.length > 0) tally.categories.insert(line.text);
    } else {
      CheckPuzzle(line, lines, report, tally);
    }
    return true;
  });
  if (end == ReadEnd::kError) {
    report.File("read error after line " + std::to_string(lines));
    report.Finish();
    return kCheckUnreadable;
  }
  if (end == ReadEnd::kTooBig) {
    report.File("the file is larger than " + std::to_string(kMaxFileBytes) +
                " bytes and so holds more lines than the game can count; checking stops here");
  }

  if (end == ReadEnd::kDone) {
    if (lines < 2) {
      report.File(lines == 0 ? "the file is empty: it holds no category/puzzle pair"
                             : "the file holds one line and no category/puzzle pair");
    } else if (lines % 2 == 1) {
      report.At(lines, "the last line is a category without a puzzle line; it is never drawn");
    }
  }
  if (report.Warns()) WarnAboutRepeats(tally.answers, report);
  report.Finish();
  if (extra.summary) PrintSummary(path, tally, report, out);
  return report.Any() ? kCheckProblems : kCheckClean;
}

}  // namespace gyr
