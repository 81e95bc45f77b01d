#pragma once
// The administrators' content-check console as the About box reaches it. The people windows
// implement it (ContentCheckDialogConsole).

class ContentCheckConsole {
 public:
  virtual ~ContentCheckConsole() = default;
  // Runs the console modally, without a parent. True when it ended with Cancel.
  virtual bool RunConsole() = 0;
};
