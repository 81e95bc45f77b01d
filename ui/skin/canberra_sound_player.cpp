/*
 * Keeps one libcanberra context for the player's lifetime; if it cannot be created or opened, the
 * pointer stays null and Play does nothing.
 */
#include "ui/skin/canberra_sound_player.h"

#include <sys/stat.h>

#include <canberra.h>

#include "platform/file_system.h"

CanberraSoundPlayer::CanberraSoundPlayer() {
  ca_context* context = nullptr;
  if (ca_context_create(&context) != CA_SUCCESS) return;
  if (ca_context_open(context) != CA_SUCCESS) {
    // The destructor sees only context_, which is not set yet, so the half-made context must be
    // freed here.
    ca_context_destroy(context);
    return;
  }
  context_ = context;
}

CanberraSoundPlayer::~CanberraSoundPlayer() {
  if (context_) ca_context_destroy(context_);
}

void CanberraSoundPlayer::Play(const std::string& path) {
  std::string native;
  struct stat info {};
  if (!context_ || !platform::NativePath(path, native) || ::stat(native.c_str(), &info) != 0) return;
  ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, native.c_str(), nullptr);
}
