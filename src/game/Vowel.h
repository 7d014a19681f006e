// Buying a vowel: charged from the score before the vowel is named.
#pragma once

namespace gyr {

struct Visit;

// One purchase, or its refusal when the score is below the price; leaves
// rows 22 and 23 blank.
void BuyVowel(Visit& visit);

}  // namespace gyr
