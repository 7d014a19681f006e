// The sysop's settings from GYR.INI, read once at the start of a visit.
#pragma once

#include <cstdint>
#include <string>

namespace gyr {

class Host;

// What a visit uses when GYR.INI lacks a key or gives a value that is no cost.
inline constexpr std::int16_t kDefaultVowelCost = 250;
inline constexpr const char* kDefaultCommentSpin = "Spin the wheel and name a consonant";
inline constexpr const char* kDefaultCommentVowel = "Buy a vowel with the points you have";
inline constexpr const char* kDefaultCommentSolve = "Type the whole phrase to solve the puzzle";

// Each member holds the GYR.INI key of its name (vowelCost: CostVowel).
struct Settings {
  std::int16_t vowelCost = kDefaultVowelCost;  // compared and charged as unsigned 16-bit
  std::string enterPex;                        // at most 127 characters: the pause prompt
  bool beepFound = false;
  bool showLetterList = false;
  std::string commentSpin;   // at most 79 characters each: the game menu's
  std::string commentVowel;  // comment line for its first three items
  std::string commentSolve;
};

// Reads the seven keys of systemPath + "GYR.INI" into settings.
void LoadSettings(Host& host, Settings& settings);

}  // namespace gyr
