#pragma once
// The skins the build drew into the program folder, for the window tests of the skinned controls.

#include <string>

#include "tests/ui_skin/test_failures.h"
#include "ui/core/skin_colors.h"
#include "ui/skin/skin_context.h"

namespace skintest {

struct BuiltSkin {
  explicit BuiltSkin(const std::string& name = "sea")
      : colors(VORN_PROGRAM_DIR),
        skin(SkinContext::ForSkin(colors, failure, std::string(VORN_PROGRAM_DIR) + "/", name)) {}
  SkinColors colors;
  NoFailure failure;
  SkinContext skin;
};

}  // namespace skintest
