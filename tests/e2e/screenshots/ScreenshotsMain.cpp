// gyr_screenshots DIR: plays the scripted visit and writes each screen as
// DIR/NAME.txt, for gyr_render_screen to draw (scripts/screenshots does both).
// gyr_screenshots --check DIR: plays it again and fails when a stored screen
// differs from what this build draws, or a picture was not made from it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "e2e/screenshots/ScreenPicture.h"
#include "e2e/screenshots/ScreenshotVisit.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first line where two screens part, for the message.
std::string FirstDifference(const std::string& stored, const std::string& drawn) {
  std::istringstream a(stored);
  std::istringstream b(drawn);
  std::string lineA;
  std::string lineB;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || lineA != lineB) {
      return "line " + std::to_string(number) + "\n  stored: " + (moreA ? lineA : "(none)") +
             "\n  drawn:  " + (moreB ? lineB : "(none)");
    }
  }
}

int Check(const std::filesystem::path& dir) {
  int stale = 0;
  for (const auto& shot : gyr::e2e::TakeScreenshots()) {
    const auto text = dir / (shot.name + ".txt");
    const auto picture = dir / (shot.name + ".png");
    const std::string stored = ReadFile(text);
    if (stored != shot.cells) {
      std::cerr << text.string() << " differs from what the build draws, at "
                << FirstDifference(stored, shot.cells) << "\n";
      ++stale;
    } else if (gyr::e2e::PictureScreenHash(picture.string()) != gyr::e2e::ScreenHash(stored)) {
      std::cerr << picture.string() << " was not made from " << text.string() << "\n";
      ++stale;
    }
  }
  if (stale > 0) std::cerr << "Run scripts/screenshots to make the pictures again.\n";
  return stale > 0 ? 1 : 0;
}

int Write(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& shot : gyr::e2e::TakeScreenshots()) {
    std::ofstream out(dir / (shot.name + ".txt"), std::ios::binary);
    out << shot.cells;
    if (!out.flush()) {
      std::cerr << "gyr_screenshots: cannot write " << (dir / (shot.name + ".txt")).string()
                << "\n";
      return 1;
    }
    std::cout << shot.name << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  try {
    if (argc == 3 && first == "--check") return Check(argv[2]);
    if (argc == 2 && first.rfind("--", 0) != 0) return Write(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "gyr_screenshots: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: gyr_screenshots DIR | gyr_screenshots --check DIR\n";
  return 2;
}
