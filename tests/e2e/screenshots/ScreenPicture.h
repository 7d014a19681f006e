// What ties a picture to the screen it shows: each screen of the scripted
// visit is kept as text (NAME.txt, the cells in the fixture format) beside
// its PNG, and the PNG carries the hash of that text. The check compares the
// text with what the build draws and the hash with the text; neither depends
// on the version of a font, a compressor or a drawing tool.
#pragma once

#include <optional>
#include <string>

namespace gyr::e2e {

inline constexpr const char* kPictureKeyword = "gyrandor-screen";

// FNV-1a, 64 bits, as 16 hex digits: enough to tell a picture made from
// other cells, not a guard against forgery.
std::string ScreenHash(const std::string& cells);

// The text of the PNG's tEXt chunk with kPictureKeyword; none when the file
// cannot be read, is not a PNG or has no such chunk.
std::optional<std::string> PictureScreenHash(const std::string& pngPath);

}  // namespace gyr::e2e
