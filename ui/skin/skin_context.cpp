/*
 * Turns picture names into paths below a skin's folder and loads them, singly or as a normal,
 * hover and pressed set. Colours and failure handler are kept as plain pointers, so both must
 * outlive the context and its copies.
 */
#include "ui/skin/skin_context.h"

#include <utility>

#include "platform/file_system.h"
#include "ui/core/program_file_path.h"
#include "ui/skin/picture_names.h"
#include "ui/skin/skin_bitmap.h"

SkinContext::SkinContext(SkinColors& colors, PictureFailure& failure, std::string installDir,
                         const std::string& skinDir, std::string skinType)
    : colors_(&colors),
      failure_(&failure),
      installDir_(std::move(installDir)),
      skinPath_(platform::JoinPath(installDir_, skinDir)),
      skinType_(std::move(skinType)) {
  // Emptiness is tested first because back() on an empty string is undefined.
  if (skinPath_.empty() || skinPath_.back() != '/') skinPath_ += '/';
}

SkinContext SkinContext::ForSkin(SkinColors& colors, PictureFailure& failure, std::string installDir,
                                 const std::string& skinType) {
  // The type serves twice: as the folder name below "skin" and as the key for the colours.
  return SkinContext(colors, failure, std::move(installDir), "skin\\" + skinType + "\\", skinType);
}

std::string SkinContext::PicturePath(const std::string& relative) const {
  // Some pictures are named in more than one case ("buttons\OKBtnOut.bmp", "buttons\okBtnOut.bmp"):
  // the one on disk serves every spelling.
  std::string exact = platform::JoinPath(skinPath_, relative);
  // The spelling as given is tried first, so the resolver is asked only when no such file exists.
  if (platform::FileExists(exact)) return exact;
  return ResolveProgramFile(skinPath_, relative);
}

void SkinContext::Load(CSkinBitmap& bitmap, const std::string& relative) const {
  bitmap.LoadFromFile(PicturePath(relative), *failure_);
}

void SkinContext::LoadTriState(CTriStateBitmap& bitmaps, const std::string& stem) const {
  Load(bitmaps.normal, TriStatePictureName(stem, CTriStateBitmap::kNormal));
  Load(bitmaps.hover, TriStatePictureName(stem, CTriStateBitmap::kHover));
  Load(bitmaps.pressed, TriStatePictureName(stem, CTriStateBitmap::kPressed));
}

const SkinColorTable& SkinContext::Colors() const { return *colors_->LoadSkinColors(skinType_); }
