// vorn-skin-gen: writes every picture, sound and the colour file of the manifest into the
// program folder, the skin pictures once per skin below skin\<name>\.
//     vorn-skin-gen <manifest.txt> <program folder>

#include <cstdio>
#include <exception>
#include <string>

#include "ui/assets/manifest.h"
#include "ui/assets/painters.h"
#include "ui/assets/palette.h"

namespace {

// Takes its argument by value, so the entry keeps its path with backslashes while the file name
// gets slashes.
std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name counts as well, hence 3. The exit code is 2 for wrong usage, 1 for a
  // failure and 0 when all files are written.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <manifest.txt> <program folder>\n", argv[0]);
    return 2;
  }
  // The first exception ends the run; files written before it stay on disk.
  try {
    const std::string folder = argv[2];
    const auto entries = assets::ReadManifest(argv[1]);
    const assets::PainterRegistry painters = assets::AllPainters();
    const assets::SkinPalette palettes[] = {assets::MakePalette(SkinKind::Sea), assets::MakePalette(SkinKind::Olive),
                                            assets::MakePalette(SkinKind::Pink)};
    // Counts files, not manifest entries: 2 shared and 5 skin entries give 2 + 5 * 3 = 17.
    int written = 0;
    for (const auto& entry : entries) {
      if (entry.scope == assets::ManifestEntry::Scope::Shared) {
        // A shared entry belongs to no skin, so its job carries a null palette.
        painters.Write({entry, nullptr}, folder + "/" + WithSlashes(entry.path));
        ++written;
        continue;
      }
      for (const auto& palette : palettes) {
        painters.Write({entry, &palette}, folder + "/skin/" + palette.name + "/" + WithSlashes(entry.path));
        ++written;
      }
    }
    std::printf("vorn-skin-gen: %d files in %s\n", written, folder.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn-skin-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
