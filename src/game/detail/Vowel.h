// Buying a vowel: charged from the score before the vowel is named.
#pragma once

namespace gyr {

class Host;
struct GameState;
struct Settings;

// One purchase at the price CostVowel, or its refusal when the score is
// below it; leaves rows 22 and 23 blank.
void BuyVowel(Host& host, const Settings& settings, GameState& state);

}  // namespace gyr
