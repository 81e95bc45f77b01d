#pragma once
// The program's sound player on libcanberra: plays a sound file without waiting; silent where
// the machine has no sound device or the file is missing.

#include <string>

#include "ui/core/sound_player.h"

struct ca_context;

class CanberraSoundPlayer : public SoundPlayer {
 public:
  CanberraSoundPlayer();
  ~CanberraSoundPlayer() override;
  CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
  CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

  void Play(const std::string& path) override;
  // Whether a sound device was found.
  bool HasDevice() const { return context_ != nullptr; }

 private:
  ca_context* context_ = nullptr;
};
