#pragma once
// Records the plain message boxes the bindings would show.

#include <string>
#include <utility>
#include <vector>

#include "ui/app/library_module.h"

namespace testsupport {

struct MessageBoxes {
  std::vector<std::pair<std::string, std::string>> shown;  // caption, text
  PlainMessageBox box = [this](const std::string& caption, const std::string& text) {
    shown.emplace_back(caption, text);
  };
};

}  // namespace testsupport
