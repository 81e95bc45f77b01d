#pragma once
// The windows the gallery shows: a name and a maker that builds the window over a stand-in
// model. Every window of the program adds one line to the table in gallery_windows.cpp.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/ui_settings.h"
#include "ui/skin/skin_context.h"

class wxTopLevelWindow;
class AppServices;
class ProgramWindows;

// What a maker gets: the skin, default settings for this screen, the program folder (the user's
// data), the install folder (the program's own files), the application's services over them,
// switched to the skin, and the owner of the program's windows, which makes the main window as
// the program does.
struct GalleryContext {
  const SkinContext& skin;
  const CUISettings& settings;
  std::string programDir;
  std::string installDir;
  AppServices& services;
  ProgramWindows& windows;
  // What a window needs beyond its own life (services of its own, a scratch folder): kept until
  // the run's last window is gone.
  std::vector<std::shared_ptr<void>>& keep;
};

using GalleryMaker = std::function<wxTopLevelWindow*(const GalleryContext&)>;

struct GalleryWindow {
  std::string name;  // the screenshot's file name, without ".png"
  GalleryMaker make;
};

// In the order of the contact sheet.
const std::vector<GalleryWindow>& GalleryWindows();
