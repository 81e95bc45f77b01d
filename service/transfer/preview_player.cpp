/*
 * Starts the configured media player on a file, logging the outcome either way. Both paths are
 * converted to native form before anything is launched, so a name that cannot be converted starts
 * nothing.
 */
#include "service/transfer/preview_player.h"

#include <vector>

#include "common/log.h"
#include "common/log_quote.h"
#include "platform/file_system.h"

bool PreviewPlayer::Play(const std::string& path) {
  const std::string player = config_.GetString("MediaPlayer");
  if (player.empty()) {
    LogPrintf("No media player is set (MediaPlayer): no preview of %s", QuoteForLog(path).c_str());
    return false;
  }
  std::string nativePlayer, nativePath;
  if (!platform::NativePath(player, nativePlayer) || !platform::NativePath(path, nativePath)) {
    LogPrintf("Preview of %s: the path cannot be written as a file name", QuoteForLog(path).c_str());
    return false;
  }
  // An empty launcher counts as a failed start; calling it would throw std::bad_function_call.
  if (!launch_ || !launch_({nativePlayer, nativePath})) {
    LogPrintf("Preview of %s: the media player %s did not start", QuoteForLog(path).c_str(), player.c_str());
    return false;
  }
  LogPrintf("Preview of %s started with %s", QuoteForLog(path).c_str(), player.c_str());
  return true;
}
