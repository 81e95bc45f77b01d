#pragma once
// The choice among the load answers of the heartbeat servers, in the order they arrive: a load
// below 10 is taken at once; otherwise the lowest load wins, the earliest on a tie.

#include <cstdint>

class HeartLoadChoice {
 public:
  static constexpr int32_t kGoodEnough = 10;

  // Offers the answer numbered index; true when it is taken at once and no more are needed.
  bool Offer(int index, int32_t load) {
    if (load < kGoodEnough) {
      chosen_ = index;
      best_ = load;
      return true;
    }
    if (load < best_) {
      chosen_ = index;
      best_ = load;
    }
    return false;
  }
  // The index of the chosen answer, -1 when none was.
  int Chosen() const { return chosen_; }

 private:
  int32_t best_ = 100000;
  int chosen_ = -1;
};
