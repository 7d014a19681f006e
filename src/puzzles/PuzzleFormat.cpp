#include "puzzles/PuzzleFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "puzzles/CharClasses.h"
#include "puzzles/PlainLetters.h"
#include "puzzles/PuzzleCheck.h"
#include "puzzles/PuzzleLimits.h"
#include "puzzles/detail/ShownChars.h"

namespace gyr {
namespace {

// The game counts lines in 16 bits: 32767 pairs fit.
constexpr std::uint64_t kMaxPuzzles = 65535 / 2;
// Characters of a list line kept; a longer line cannot be a puzzle anyway.
constexpr std::size_t kKeptPerLine = 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The words in double quotes, for a problem line; appended rather than
// "\"" + Joined(words), which GCC 12 wrongly warns of (-Wrestrict).
std::string QuotedWords(const std::vector<std::string>& words) {
  std::string text = "\"";
  text += Joined(words);
  text += '"';
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The words of a solution, upper-cased, with the characters the board cannot
// show collected in bad.
std::vector<std::string> Words(std::string_view solution, std::set<unsigned char>& bad) {
  std::vector<std::string> words;
  std::string word;
  for (char c : solution) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!IsUpperLetter(c) && !IsShownSign(c)) bad.insert(static_cast<unsigned char>(c));
    word += c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// One way of laying the words out, and what makes it better than another:
// fewer board lines, then lines of more even length, then a shorter longest
// line, then fewer blanks at the start of a line, where they push the line
// one cell to the right.
struct Layout {
  std::vector<std::size_t> starts;  // the first word of each board line
  std::vector<bool> blankBelow;     // per break: the blank starts the lower line
  std::size_t spread = 0;
  std::size_t longest = 0;
  std::size_t blanksBelow = 0;

  bool BetterThan(const Layout& other) const {
    if (spread != other.spread) return spread < other.spread;
    if (longest != other.longest) return longest < other.longest;
    return blanksBelow < other.blanksBelow;
  }
};

class LayoutSearch {
 public:
  explicit LayoutSearch(const std::vector<std::string>& words) : words_(words) {}

  // The best layout on exactly lines board lines, if any fits.
  bool Find(std::size_t lines, Layout& best) {
    lines_ = lines;
    found_ = false;
    starts_.assign(1, 0);
    Cut(best);
    return found_;
  }

 private:
  // Letters and blanks of words [from, to) set on one line.
  std::size_t Width(std::size_t from, std::size_t to) const {
    std::size_t width = to - from - 1;
    for (std::size_t i = from; i < to; ++i) width += words_[i].size();
    return width;
  }

  // Chooses where the line that starts at word starts_.back() ends; earlier
  // cuts are tried first, so that of two equal layouts the first one stays.
  void Cut(Layout& best) {
    const std::size_t from = starts_.back();
    if (starts_.size() == lines_) {
      if (Width(from, words_.size()) <= kBoardMaxCells) Place(best);
      return;
    }
    const std::size_t linesAfter = lines_ - starts_.size();
    for (std::size_t to = from + 1; to + linesAfter <= words_.size(); ++to) {
      if (Width(from, to) > kBoardMaxCells) break;
      starts_.push_back(to);
      Cut(best);
      starts_.pop_back();
    }
  }

  // Tries every placing of the blanks at the breaks on the chosen lines.
  void Place(Layout& best) {
    const std::size_t breaks = lines_ - 1;
    std::vector<std::size_t> widths;
    for (std::size_t line = 0; line < lines_; ++line) {
      const std::size_t to = line + 1 < lines_ ? starts_[line + 1] : words_.size();
      widths.push_back(Width(starts_[line], to));
    }
    const auto [shortest, longest] = std::minmax_element(widths.begin(), widths.end());
    for (std::uint32_t mask = 0; mask < (1u << breaks); ++mask) {
      Layout layout;
      layout.starts = starts_;
      layout.spread = *longest - *shortest;
      layout.longest = *longest;
      std::vector<std::size_t> cells = widths;
      for (std::size_t i = 0; i < breaks; ++i) {
        // The first break is the highest bit: the blank stays above first.
        const bool below = ((mask >> (breaks - 1 - i)) & 1u) != 0;
        layout.blankBelow.push_back(below);
        ++cells[below ? i + 1 : i];
        if (below) ++layout.blanksBelow;
      }
      if (std::any_of(cells.begin(), cells.end(),
                      [](std::size_t n) { return n > kBoardMaxCells; })) {
        continue;
      }
      if (!found_ || layout.BetterThan(best)) best = std::move(layout);
      found_ = true;
    }
  }

  const std::vector<std::string>& words_;
  std::size_t lines_ = 0;
  std::vector<std::size_t> starts_;
  bool found_ = false;
};

std::string Render(const std::vector<std::string>& words, const Layout& layout) {
  std::string text;
  std::size_t line = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (line + 1 < layout.starts.size() && layout.starts[line + 1] == i) {
      text += layout.blankBelow[line] ? "+ " : " +";
      ++line;
    } else if (i > 0) {
      text += ' ';
    }
    text += words[i];
  }
  return text;
}

struct ListLine {
  std::string text;          // the first kKeptPerLine characters, line end removed
  std::uint64_t length = 0;  // all characters
};

// Lines end with LF or CR LF; a last line without a line end counts.
class ListReader {
 public:
  explicit ListReader(InputFile& in) : in_(in) {}

  bool Next(ListLine& line) {
    line = ListLine{};
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !Refill()) break;
      const char c = buffer_[pos_++];
      any = true;
      if (c == '\n') break;
      if (line.text.size() < kKeptPerLine) line.text += c;
      ++line.length;
    }
    if (!line.text.empty() && line.text.back() == '\r' && line.length == line.text.size()) {
      line.text.pop_back();
      --line.length;
    }
    return any;
  }
  bool Failed() const { return in_.Failed(); }

 private:
  bool Refill() {
    if (ended_) return false;
    pos_ = 0;
    end_ = in_.Read(buffer_, sizeof buffer_);
    ended_ = end_ < sizeof buffer_;
    return end_ > 0;
  }

  InputFile& in_;
  char buffer_[65536];
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

bool IsBlankLine(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

class Problems {
 public:
  Problems(const std::string& path, Sink& out) : path_(path), out_(out) {}
  void At(std::uint64_t line, const std::string& message) {
    Print(path_ + ":" + std::to_string(line) + ": " + message);
  }
  void File(const std::string& message) { Print(path_ + ": " + message); }
  // What was written other than as the list has it; not a problem.
  void Warning(std::uint64_t line, const std::string& message) {
    if (++warnings_ <= kCheckMaxShown) {
      out_ << path_ << ":" << line << ": warning: " << message << '\n';
    }
  }
  void Finish() {
    if (count_ > kCheckMaxShown) {
      out_ << path_ << ": " << (count_ - kCheckMaxShown) << " more problems not shown\n";
    }
  }
  bool Any() const { return count_ > 0; }

 private:
  void Print(const std::string& text) {
    if (++count_ <= kCheckMaxShown) out_ << text << '\n';
  }
  const std::string& path_;
  Sink& out_;
  std::size_t count_ = 0;
  std::size_t warnings_ = 0;
};

// The category line as GYR.WRD holds it, or empty with the reason.
std::string CategoryOf(std::string_view text, std::string& problem) {
  const std::string_view category = TrimBlanks(text);
  if (category.empty()) {
    problem = "empty category before the tab";
    return {};
  }
  if (category.size() > kCategoryCapacity) {
    problem = "the category is " + std::to_string(category.size()) + " characters long; at most " +
              std::to_string(kCategoryCapacity) + " are shown";
    return {};
  }
  std::set<unsigned char> controls;
  for (const char c : category) {
    if (IsControlByte(static_cast<unsigned char>(c)))
      controls.insert(static_cast<unsigned char>(c));
  }
  if (!controls.empty()) {
    problem = "control characters in the category: " + ShownChars(controls);
    return {};
  }
  return std::string(category);
}

}  // namespace

std::string LayOutSolution(std::string_view solution, std::string& problem) {
  problem.clear();
  std::set<unsigned char> bad;
  const std::vector<std::string> words = Words(solution, bad);
  if (words.empty()) {
    problem = "no solution after the tab";
    return {};
  }
  if (!bad.empty()) {
    problem =
        "the board cannot show " + ShownChars(bad) + " (letters A to Z, blanks and , . ' - only)";
    return {};
  }
  if (std::none_of(words.begin(), words.end(), [](const std::string& word) {
        return std::any_of(word.begin(), word.end(), [](char c) { return IsUpperLetter(c); });
      })) {
    problem = "the solution has no letters to uncover";
    return {};
  }
  for (const std::string& word : words) {
    if (word.size() > kBoardMaxCells) {
      problem = "the word \"" + word + "\" is " + std::to_string(word.size()) +
                " characters long; at most " + std::to_string(kBoardMaxCells) +
                " fit on a board line";
      return {};
    }
  }

  std::size_t letters = words.size() - 1;
  for (const std::string& word : words) letters += word.size();
  if (letters > kPuzzleCapacity) {
    problem = QuotedWords(words) + " is " + std::to_string(letters) + " characters long; at most " +
              std::to_string(kPuzzleCapacity) + " fit on a line of GYR.WRD";
    return {};
  }
  LayoutSearch search(words);
  for (std::size_t lines = 1; lines <= std::min(kBoardMaxLines, words.size()); ++lines) {
    Layout best;
    if (!search.Find(lines, best)) continue;
    // Each break adds a '+' to the stored line.
    if (letters + lines - 1 > kPuzzleCapacity) {
      problem = QuotedWords(words) + " would take " + std::to_string(letters + lines - 1) +
                " characters with its '+' breaks; at most " + std::to_string(kPuzzleCapacity) +
                " fit on a line of GYR.WRD";
      return {};
    }
    return Render(words, best);
  }
  problem = QuotedWords(words) + " needs more than " + std::to_string(kBoardMaxLines) +
            " board lines of at most " + std::to_string(kBoardMaxCells) + " cells";
  return {};
}

int FormatPuzzleFile(const std::string& path, Sink& out, Sink& problems) {
  Problems report(path, problems);
  InputFile in;
  if (const auto problem = OpenPuzzleInput(path, "puzzle list", in)) {
    report.File(*problem);
    return kCheckUnreadable;
  }

  ListReader reader(in);
  ListLine line;
  std::uint64_t number = 0;
  std::uint64_t written = 0;
  while (reader.Next(line)) {
    ++number;
    // Some editors start a UTF-8 file with a byte-order mark.
    if (number == 1 && line.text.rfind(kByteOrderMark, 0) == 0) {
      line.text.erase(0, kByteOrderMark.size());
      line.length -= kByteOrderMark.size();
    }
    const std::string_view text = line.text;
    if (IsBlankLine(text) && line.length == text.size()) continue;
    if (text.front() == '#') continue;
    if (line.length > text.size()) {
      report.At(number, "the line is " + std::to_string(line.length) +
                            " characters long, far more than a puzzle can hold");
      continue;
    }
    const auto tab = text.find('\t');
    if (tab == std::string_view::npos) {
      report.At(number, "no tab between the category and the solution");
      continue;
    }
    std::string problem;
    const std::string category = CategoryOf(text.substr(0, tab), problem);
    if (category.empty()) {
      report.At(number, problem);
      continue;
    }
    // A list typed in UTF-8 may hold accented letters: the board shows the
    // plain ones, and the sysop is told.
    const PlainText plain = ToPlainLetters(text.substr(tab + 1));
    if (!plain.unshowable.empty()) {
      std::string named;
      for (const std::string& character : plain.unshowable) {
        named += (named.empty() ? "" : ", ") + character;
      }
      report.At(number,
                "the board cannot show " + named + " (letters A to Z, blanks and , . ' - only)");
      continue;
    }
    const std::string puzzle = LayOutSolution(plain.text, problem);
    if (puzzle.empty()) {
      report.At(number, problem);
      continue;
    }
    for (const std::string& replaced : plain.replaced) report.Warning(number, replaced);
    if (written == kMaxPuzzles) {
      // Appended: GCC 12 wrongly warns of "literal" + std::string (-Wrestrict).
      std::string tooMany = "more than ";
      tooMany += std::to_string(kMaxPuzzles);
      tooMany += " puzzles, more than the game can count; the rest are left out";
      report.At(number, tooMany);
      break;
    }
    out << category << "\r\n" << puzzle << "\r\n";
    ++written;
  }
  if (reader.Failed()) {
    report.File("read error after line " + std::to_string(number));
    report.Finish();
    return kCheckUnreadable;
  }
  if (written == 0) report.File("no puzzles to write");
  report.Finish();
  if (!out.Flush()) {
    problems << path << ": the puzzles could not be written out\n";
    return kCheckUnreadable;
  }
  return report.Any() ? kCheckProblems : kCheckClean;
}

}  // namespace gyr
