// The visit the README's pictures are taken from: the real gyrandor binary on
// the sample data in a pseudo-terminal, with a fixed seed, no pauses and a
// high-score list of its own, so that every run draws the same screens.
#pragma once

#include <string>
#include <vector>

namespace gyr::e2e {

struct Screenshot {
  std::string name;   // the file name without its extension: "title", "board"
  std::string cells;  // the whole screen in the fixture format (PtyTerminal::DumpCells)
};

// Plays the visit and returns its screens in order; on a step that does not
// come, throws std::runtime_error with the screen as it stood.
std::vector<Screenshot> TakeScreenshots();

}  // namespace gyr::e2e
