#pragma once
// Sounds of the desktop program go through this small interface: the program's player plays a
// file without waiting and stays silent where there is no sound device; tests record instead.
// The user's "FORBIDSOUND" choice is applied before a sound reaches a player.

#include <string>

#include "ui/core/ui_settings.h"

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing the sound file (GBK path) and returns at once; a missing file plays nothing.
  virtual void Play(const std::string& path) = 0;
};

// The notification pop-up's sound below the install folder: "sound\system.wav".
inline constexpr const char kPopupSound[] = "sound\\system.wav";

// Plays `relative` (below installDir, where the program's sounds lie) unless the user forbade
// sounds. True when it was handed on.
bool PlayProgramSound(SoundPlayer& player, const UIOptionSettings& options, const std::string& installDir,
                      const std::string& relative);
