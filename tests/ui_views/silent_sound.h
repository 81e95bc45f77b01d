#pragma once
// A sound player for the view tests: plays nothing.

#include <string>

#include "ui/core/sound_player.h"

namespace viewtest {

class SilentSound : public SoundPlayer {
 public:
  void Play(const std::string&) override {}
};

}  // namespace viewtest
