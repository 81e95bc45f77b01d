#pragma once
// The skin a window draws with: the current skin folder (the install folder followed by
// "skin\<name>\", ending in a separator), the skin's name for its colours, the colour tables and
// what happens when a picture is missing. A small value that the application builds and hands
// to its windows; after a skin change windows get a new one.

#include <string>

#include "ui/core/skin_colors.h"

class CSkinBitmap;
struct CTriStateBitmap;
class PictureFailure;

class SkinContext {
 public:
  // installDir: the install folder (GBK), where the program's pictures, sounds and icons lie;
  // skinDir: the folder setting relative to it, such as "\skin\sea\"; skinType: "sea", "olive"
  // or "pink" (other names take sea's colours).
  SkinContext(SkinColors& colors, PictureFailure& failure, std::string installDir, const std::string& skinDir,
              std::string skinType);

  // The folder and name a skin change sets: install folder + "skin\" + name + "\".
  static SkinContext ForSkin(SkinColors& colors, PictureFailure& failure, std::string installDir,
                             const std::string& skinType);

  // The install folder, for the program's pictures and sounds outside the skin folder ("res\",
  // "sound\").
  const std::string& InstallDir() const { return installDir_; }
  // The current skin folder, ending in a separator.
  const std::string& SkinPath() const { return skinPath_; }
  const std::string& SkinType() const { return skinType_; }

  // The path of a picture named relative to the skin folder ("dialog\topLeft.bmp"); a name not on
  // disk as written is looked for without regard to ASCII case.
  std::string PicturePath(const std::string& relative) const;
  // Loads that picture into bitmap; a missing picture ends the program.
  void Load(CSkinBitmap& bitmap, const std::string& relative) const;
  // Loads stem + "Out.bmp", "In.bmp" and "Press.bmp" into the three pictures.
  void LoadTriState(CTriStateBitmap& bitmaps, const std::string& stem) const;
  // The colour table of the skin (read once per program run).
  const SkinColorTable& Colors() const;
  PictureFailure& Failure() const { return *failure_; }

 private:
  SkinColors* colors_;
  PictureFailure* failure_;
  std::string installDir_;
  std::string skinPath_;
  std::string skinType_;
};
