/*
 * Gates a sound on the user's setting, then hands the player a path joined from folder and name.
 */
#include "ui/core/sound_player.h"

#include "platform/file_system.h"

bool PlayProgramSound(SoundPlayer& player, const UIOptionSettings& options, const std::string& installDir,
                      const std::string& relative) {
  if (options.forbidSound != 0) return false;
  player.Play(platform::JoinPath(installDir, relative));
  return true;
}
