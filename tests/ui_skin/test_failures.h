#pragma once
// Stand-ins for the program's reaction to a missing skin picture.

#include <cstdio>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "ui/skin/picture_failure.h"

namespace skintest {

// Writes "caption|text" (UTF-8) to standard error instead of showing a box; the exit is the
// program's own.
class StderrFailure : public PictureFailure {
 protected:
  void Tell(const std::string& caption, const std::string& text) override {
    std::string utf8;
    platform::GbkToUtf8(text, utf8);
    std::fprintf(stderr, "%s|%s\n", caption.c_str(), utf8.c_str());
  }

 private:
  const std::string& Caption() const override { return caption_; }
  std::string caption_ = "Vorn";
};

// For tests where every picture exists: a failure fails the test instead of ending it.
class NoFailure : public PictureFailure {
 protected:
  void Tell(const std::string&, const std::string&) override { ADD_FAILURE() << "a picture was reported missing"; }
  [[noreturn]] void End(int) override { throw std::runtime_error("a picture was reported missing"); }

 private:
  const std::string& Caption() const override { return caption_; }
  std::string caption_ = "Vorn";
};

}  // namespace skintest
