#pragma once
// The preview of a media file being downloaded: the player named by the setting "MediaPlayer" (a
// program path, or a name found on PATH) started with the partial data file as its one argument,
// never through a shell. Without a player the preview does nothing and says so.

#include <string>

#include "platform/program_launcher.h"
#include "service/node/node_links.h"

class PreviewPlayer {
 public:
  PreviewPlayer(NodeConfig& config, platform::ProgramLauncher launch) : config_(config), launch_(std::move(launch)) {}

  // Starts the player on the file (GBK path); false when no player is set or it did not start.
  bool Play(const std::string& path);

 private:
  NodeConfig& config_;
  platform::ProgramLauncher launch_;
};
