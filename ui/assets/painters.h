#pragma once
// The painters the manifest names, registered by name. Each source file of the generator adds
// the painters of one skin sub-folder (dialog_pictures.cpp for "dialog\", ...); a painter either
// draws a Picture of the entry's size, which is written as a bitmap, or writes its file itself.

#include <functional>
#include <map>
#include <string>

#include "ui/assets/manifest.h"
#include "ui/assets/palette.h"
#include "ui/assets/raster.h"

namespace assets {

struct PaintJob {
  const ManifestEntry& entry;
  const SkinPalette* palette;  // null for shared files

  // The skin being painted; throws for a shared entry.
  const SkinPalette& skin() const;
};

using PicturePainter = std::function<void(Picture&, const PaintJob&)>;
using FileWriter = std::function<void(const PaintJob&, const std::string& path)>;

class PainterRegistry {
 public:
  // A painter that draws into a picture of the entry's size, written as a 24-bit bitmap.
  void AddPicture(const std::string& name, PicturePainter painter);
  // A painter that writes the file at path itself.
  void AddFile(const std::string& name, FileWriter writer);
  // Runs the entry's painter; throws when the manifest names an unknown painter.
  void Write(const PaintJob& job, const std::string& path) const;

 private:
  std::map<std::string, FileWriter> writers_;
};

// One per source file, in the order of the skin folder layout.
void AddDialogPainters(PainterRegistry& registry);
void AddButtonPainters(PainterRegistry& registry);
void AddComboPainters(PainterRegistry& registry);
void AddFramePainters(PainterRegistry& registry);
void AddListPainters(PainterRegistry& registry);
void AddSysmenuPainters(PainterRegistry& registry);
void AddMenuPainters(PainterRegistry& registry);
void AddToolbarPainters(PainterRegistry& registry);
void AddPicPainters(PainterRegistry& registry);
void AddFacePainters(PainterRegistry& registry);
void AddFileIconPainters(PainterRegistry& registry);
void AddSharedFilePainters(PainterRegistry& registry);

// Every painter of the generator.
PainterRegistry AllPainters();

}  // namespace assets
