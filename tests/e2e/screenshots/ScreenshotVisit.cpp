#include "e2e/screenshots/ScreenshotVisit.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bbs/IniFile.h"
#include "e2e/DoorSession.h"

namespace gyr::e2e {
namespace {

// Ten places for the high-score list: 26 bytes of name, NUL-padded, and the
// score in four bytes, low byte first.
std::string ScoreFile() {
  const std::pair<const char*, std::uint32_t> places[] = {
      {"Grace Hopper", 48'300},    {"Alan Turing", 41'200},    {"Ada Lovelace", 36'900},
      {"Edsger Dijkstra", 30'100}, {"Barbara Liskov", 27'400}, {"Ken Thompson", 22'800},
      {"Donald Knuth", 18'600},    {"Frances Allen", 14'200},  {"John Backus", 9'700},
      {"Radia Perlman", 5'300},
  };
  std::string bytes;
  for (const auto& [name, score] : places) {
    std::string record(name);
    record.resize(26, '\0');
    for (int shift = 0; shift < 32; shift += 8)
      record += static_cast<char>((score >> shift) & 0xFF);
    bytes += record;
  }
  return bytes;
}

class Visit {
 public:
  Visit() : session_(Options()), terminal_(session_.Start()) {}

  void Expect(bool condition, std::string_view step) const {
    if (!condition) {
      throw std::runtime_error("the visit did not reach " + std::string(step) + "; screen:\n" +
                               terminal_.Dump());
    }
  }

  void Take(const char* name) {
    terminal_.WaitForQuiet(200ms, 2s);
    const std::string header = std::string("# The ") + name +
                               " screen of the visit scripts/screenshots plays, as the terminal "
                               "shows it; " +
                               name + ".png is drawn from it.\n";
    shots_.push_back({name, header + terminal_.DumpCells(1, PtyTerminal::kRows)});
  }

  // Sends a key once the screen has settled, then waits for text on a row.
  void Key(std::string_view key, int row, std::string_view text) {
    terminal_.WaitForQuiet(100ms, 2s);
    terminal_.Send(key);
    Expect(terminal_.WaitForRowText(row, text), text);
  }

  // Sends a key and waits for one of two ends: the prompt on row 22, or a
  // message that (with --fast) stands only for a moment followed by the game
  // menu's comment again. True for the prompt.
  bool PromptOrMessage(std::string_view key, std::string_view prompt, std::string_view message,
                       const std::string& comment) {
    terminal_.WaitForQuiet(100ms, 2s);
    const std::size_t mark = terminal_.Mark();
    terminal_.Send(key);
    std::size_t shown = std::string::npos;
    const bool ended = terminal_.WaitUntil(
        [&] {
          if (terminal_.FindInRow(22, prompt) > 0) return true;
          shown = terminal_.Received().find(message, mark);
          return shown != std::string::npos &&
                 terminal_.Received().find(comment, shown) != std::string::npos;
        },
        5s);
    Expect(ended, prompt);
    return terminal_.FindInRow(22, prompt) > 0;
  }

  std::vector<Screenshot> Run() {
    const std::string pause = Setting("EnterPEX", "Press [ENTER] to continue");
    const std::string spin = Setting("CommentSpin", "");
    const std::string vowel = Setting("CommentVowel", "");
    Expect(terminal_.WaitForText(pause), "the title");
    Take("title");

    Expect(session_.PassTitle(), "the main menu");
    Take("main");

    // A game: four spins, each answered with a common consonant unless the
    // wheel stops on bankrupt, and a vowel if the points run to one.
    terminal_.Send("\r");
    Expect(terminal_.WaitForRowText(2, "Score :"), "the game menu");
    for (const char* letter : {"T", "R", "S", "N"}) {
      if (PromptOrMessage("\r", "Which consonant", "Bankrupt !", spin)) Key(letter, 22, spin);
    }
    Key(kKeyRight, 22, vowel);
    if (PromptOrMessage("\r", "Which vowel", "can't afford", vowel)) Key("E", 22, vowel);
    Take("board");

    // Stop the game (two to the right), then the high-score list.
    Key(kKeyRight, 22, Setting("CommentSolve", ""));
    Key(kKeyRight, 22, "Stop current game");
    Key("\r", 20, "« Play Gyrandor »");
    Key(kKeyRight, 20, "« View the high scores »");
    Key("\r", 5, "Grace Hopper");
    Expect(terminal_.WaitForText(pause), "the pause under the list");
    Take("scores");

    Key("\r", 20, "« View the high scores »");
    Key(kKeyRight, 20, "« Leave Gyrandor");
    terminal_.Send("\r");
    Expect(terminal_.WaitForExit(5s).has_value(), "the end of the visit");
    Take("farewell");

    return shots_;
  }

 private:
  // A setting of the visit's GYR.INI, or fallback when it is empty.
  std::string Setting(std::string_view key, std::string fallback) const {
    std::string value;
    ReadIniValue(session_.SystemDir().File("GYR.INI"), key, value, 128);
    return value.empty() ? fallback : value;
  }

 private:
  static DoorOptions Options() {
    DoorOptions options = SampleOptions(Charset::Utf8);
    options.seed = 1234;
    options.name = "Ada Lovelace";
    options.files["GYR.STF"] = ScoreFile();
    return options;
  }

  DoorSession session_;
  PtyTerminal& terminal_;
  std::vector<Screenshot> shots_;
};

}  // namespace

std::vector<Screenshot> TakeScreenshots() { return Visit().Run(); }

}  // namespace gyr::e2e
