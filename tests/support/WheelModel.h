// The wheel as the door spins it, worked out from the door's own generator
// and segment values, for the tests that must know where a spin stops.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/Wheel.h"
#include "host/Lcg.h"

namespace gyr::testing {

// One spin: the count of steps, and the segment where the pointer stops.
struct Spin {
  int steps;
  int stop;
};

inline int NextSteps(Lcg& lcg) { return 10 + lcg.Next() % 15; }

// A spin from segment from: 10 to 24 steps, drawn once more, one time in two,
// when the first count is bound for the bankrupt segment.
inline Spin PredictSpin(Lcg& lcg, int from) {
  const int segments = static_cast<int>(kWheelValues.size());
  int steps = NextSteps(lcg);
  if ((from + steps) % segments == kBankruptSegment && lcg.Next() % 2 == 1) steps = NextSteps(lcg);
  return {steps, (from + steps) % segments};
}

// One round on a word file of one pair as the door plays it from seed: the
// pair is drawn, the pointer placed, then each consonant of the list follows
// a spin, and the solution ends the round.
struct PlannedGame {
  std::uint32_t score = 0;  // the result of the round when no spin went bankrupt
  bool bankrupt = false;    // some spin stopped on the bankrupt segment
};

inline PlannedGame PlanGame(std::uint32_t seed, std::string_view puzzle,
                            std::string_view consonants) {
  Lcg lcg(seed);
  PlannedGame game;
  lcg.Next();  // the pair: there is only one
  int position = lcg.Next() % static_cast<int>(kWheelValues.size());
  for (const char letter : consonants) {
    position = PredictSpin(lcg, position).stop;
    if (position == kBankruptSegment) {
      game.bankrupt = true;
      game.score = 0;
      return game;
    }
    const auto cells = std::count(puzzle.begin(), puzzle.end(), letter);
    game.score +=
        static_cast<std::uint32_t>(kWheelValues[static_cast<std::size_t>(position)] * cells);
  }
  return game;
}

// The first seed from first on whose round pays without a bankrupt; score
// gets what it pays.
inline std::uint32_t PayingSeed(std::string_view puzzle, std::string_view consonants,
                                std::uint32_t& score, std::uint32_t first = 1) {
  for (std::uint32_t seed = first;; ++seed) {
    const PlannedGame plan = PlanGame(seed, puzzle, consonants);
    if (!plan.bankrupt && plan.score > 0) {
      score = plan.score;
      return seed;
    }
  }
}

}  // namespace gyr::testing
