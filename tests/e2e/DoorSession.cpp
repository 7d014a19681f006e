/*
 * Prepares a private system directory for one run of the game, starts the binary on it in a
 * pseudo-terminal, and reads the results off the rendered screen. The constructor settles the
 * directory's contents, and Start turns the same options into command-line arguments. The terminal
 * exists only once Start has run, so the steps and screen readers that use it must come after.
 * PassTitle leads to the main menu, and StartGame carries on from there.
 */
#include "e2e/DoorSession.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bbs/IniFile.h"

namespace gyr::e2e {

const char* CharsetName(Charset charset) { return charset == Charset::Utf8 ? "utf8" : "cp437"; }

DoorSession::DoorSession(DoorOptions options) : options_(std::move(options)) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(GYR_SOURCE_DIR) / "data")) {
    // The listing does not descend into subdirectories, so only files directly in the data
    // directory are copied.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    dir_.Write(entry.path().filename().string(), bytes.str());
  }
  // Removal comes before the overlay, so a name listed in both removed and files ends up present
  // with the test's bytes.
  for (const std::string& name : options_.removed) fs::remove(dir_.File(name));
  for (const auto& [name, bytes] : options_.files) dir_.Write(name, bytes);
}

DoorOptions SampleOptions(Charset charset) {
  DoorOptions options;
  options.charset = charset;
  return options;
}

DoorOptions KnownPuzzleOptions(Charset charset) {
  DoorOptions options;
  options.charset = charset;
  options.seed = kPayingSeed;
  options.files["GYR.WRD"] = "TEST\r\nGOOD +MORNING\r\n";
  options.files["GYR.INI"] =
      "CostVowel = 100\r\n"
      "EnterPEX = Hit ENTER to play\r\n"
      "BeepFound = No\r\n"
      "ShowLetterList = Yes\r\n"
      "CommentSpin = Round it goes\r\n"
      "CommentVowel = Buy one\r\n"
      "CommentSolve = Say it\r\n";
  options.removed = {"GYR.STF", "TOLVAN.ON"};
  return options;
}

PtyTerminal& DoorSession::Start() {
  const std::vector<std::string> arguments = {
      "--local",
      "--path",
      dir_.Path(),
      "--name",
      options_.name,
      "--node",
      std::to_string(options_.node),
      "--nodes",
      std::to_string(options_.nodes),
      "--seed",
      std::to_string(options_.seed),
      "--log",
      dir_.File("gyrandor.log"),
  };
  std::vector<std::string> all = arguments;
  // With bareLocale the charset goes only to the terminal that renders the output, and the program
  // gets no --charset.
  if (!options_.bareLocale) {
    all.push_back("--charset");
    all.push_back(CharsetName(options_.charset));
  }
  if (options_.fast) all.push_back("--fast");
  if (options_.idleSeconds > 0) {
    all.push_back("--idle");
    all.push_back(std::to_string(options_.idleSeconds));
  }
  // A second call replaces the terminal, which leaves references from an earlier Start dangling.
  terminal_ = std::make_unique<PtyTerminal>(GYR_BINARY, all, options_.charset, options_.bareLocale);
  return *terminal_;
}

bool DoorSession::PassTitle() {
  PtyTerminal& terminal = *terminal_;
  std::string prompt;
  ReadIniValue(dir_.File("GYR.INI"), "EnterPEX", prompt, 128);
  if (!prompt.empty()) {
    // Some output must arrive first, because a program that has not drawn yet is quiet too.
    if (!terminal.WaitForText(prompt)) return false;
  } else if (!terminal.WaitUntil([&] { return !terminal.Received().empty(); }, 5s) ||
             !terminal.WaitForQuiet(300ms)) {
    return false;
  }
  terminal.Send("\r");
  return terminal.WaitForRowText(20, "Play Gyrandor");
}

int DoorSession::MenuMarker() const {
  int found = 0;
  for (const int column : {12, 31, 50}) {
    if (terminal_->At(column, 14).glyph == U'■' && terminal_->At(column + 1, 14).glyph == U'■') {
      // Markers at 12 and 50 set found to 12, then return -1 at the second.
      if (found != 0) return -1;
      found = column;
    }
  }
  return found;
}

int DoorSession::WheelPointer() const {
  // Segment 0 is on row 5 and segment 10 on row 15; the topmost match wins.
  for (int segment = 0; segment < 11; ++segment) {
    if (terminal_->At(66, 5 + segment).glyph == U'■') return segment;
  }
  return -1;
}

bool DoorSession::StartGame() {
  terminal_->Send("\r");
  // Both texts come from KnownPuzzleOptions, its category and its CommentSpin, so this step needs
  // a session built with those options.
  return terminal_->WaitForRowText(2, "Category : TEST") &&
         terminal_->WaitForRowText(22, "Round it goes");
}

std::string DoorSession::Compare(const testing::ScreenFixture& expected) const {
  const PtyTerminal& terminal = *terminal_;
  const testing::CellSource source = [&terminal](int column, int row) {
    return terminal.PcCell(column, row);
  };
  std::string report = testing::CompareScreen(source, expected, testing::CellMatch::Visible);
  // An empty report means a match, so the dump is added only to a difference.
  if (!report.empty()) report += "screen:\n" + terminal.Dump();
  return report;
}

testing::ScreenFixture Fixture(const std::string& relative) {
  return testing::ScreenFixture::Load(testing::ScreenFixture::SourcePath(relative));
}

testing::ScreenFixture MainMenuAtStart() {
  testing::ScreenFixture screen = Fixture("term/fixtures/main_screen.txt").Rows(1, 25);
  // Order matters where overlays share cells: the later one wins.
  screen.Overlay(Fixture("term/fixtures/logo.txt"));
  screen.Overlay(Fixture("term/fixtures/menu_start.txt"));
  return screen;
}

}  // namespace gyr::e2e
