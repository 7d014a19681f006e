// CP437, the character set of the door's screens, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gyr {

// The Unicode character a CP437 byte shows on a PC screen. Bytes below 0x20
// map to their control characters, not to the PC's picture glyphs.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte for a Unicode character, when CP437 has it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 encoding of a character.
void AppendUtf8(std::string& out, char32_t character);

// A CP437 text as UTF-8.
std::string Cp437ToUtf8(const std::string& text);

}  // namespace gyr
