/*
 * Maps painter names to functions and runs the one a manifest entry asks for. Both kinds of
 * painter are stored as file writers: AddPicture wraps a drawing function in one that creates the
 * picture, calls it and saves the bitmap. AllPainters fills the registry first; Write then only
 * looks up the name and forwards the job. Errors are thrown, most with the manifest line.
 */
#include "ui/assets/painters.h"

#include <stdexcept>
#include <utility>

#include "ui/assets/output_files.h"

namespace assets {

const SkinPalette& PaintJob::skin() const {
  if (!palette)
    throw std::runtime_error("painter " + entry.painter + " needs a skin (line " + std::to_string(entry.line) + ")");
  return *palette;
}

void PainterRegistry::AddPicture(const std::string& name, PicturePainter painter) {
  // The lambda owns the painter, as it runs long after AddPicture has returned.
  AddFile(name, [painter = std::move(painter)](const PaintJob& job, const std::string& path) {
    // Only the width is tested here; a height of zero or less is refused by Picture's constructor.
    if (job.entry.width <= 0)
      throw std::runtime_error("line " + std::to_string(job.entry.line) + ": a picture needs a size");
    Picture picture(job.entry.width, job.entry.height);
    painter(picture, job);
    WriteBmp(path, picture);
  });
}

void PainterRegistry::AddFile(const std::string& name, FileWriter writer) {
  // emplace leaves an existing entry alone and returns false, so names must be unique across all
  // the Add functions.
  if (!writers_.emplace(name, std::move(writer)).second) throw std::runtime_error("painter added twice: " + name);
}

void PainterRegistry::Write(const PaintJob& job, const std::string& path) const {
  const auto it = writers_.find(job.entry.painter);
  if (it == writers_.end()) {
    throw std::runtime_error("line " + std::to_string(job.entry.line) + ": no painter " + job.entry.painter);
  }
  it->second(job, path);
}

PainterRegistry AllPainters() {
  PainterRegistry registry;
  AddDialogPainters(registry);
  AddButtonPainters(registry);
  AddComboPainters(registry);
  AddFramePainters(registry);
  AddListPainters(registry);
  AddSysmenuPainters(registry);
  AddMenuPainters(registry);
  AddToolbarPainters(registry);
  AddPicPainters(registry);
  AddFacePainters(registry);
  AddFileIconPainters(registry);
  AddSharedFilePainters(registry);
  return registry;
}

}  // namespace assets
