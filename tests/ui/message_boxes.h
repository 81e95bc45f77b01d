#pragma once
// Records the plain message boxes the bindings would show.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/link/library_module.h"

namespace testsupport {

struct MessageBoxes {
  std::vector<std::pair<std::string, std::string>> shown;  // caption, text
  PlainMessageBox box = [this](const std::string& caption, const std::string& text) {
    shown.emplace_back(caption, text);
  };

  // True when exactly one box was shown, with that caption and text.
  ::testing::AssertionResult ShownOnce(const std::string& caption, const std::string& text) const {
    if (shown.size() != 1) return ::testing::AssertionFailure() << shown.size() << " boxes shown";
    if (shown[0] != std::make_pair(caption, text)) return ::testing::AssertionFailure() << "another box was shown";
    return ::testing::AssertionSuccess();
  }
};

}  // namespace testsupport
