#pragma once
// The administrators' content-check console as the About box reaches it. The people windows
// implement it; until they do, PlaceholderContentCheckConsole stands in.

class ContentCheckConsole {
 public:
  virtual ~ContentCheckConsole() = default;
  // Runs the console modally, without a parent. True when it ended with Cancel.
  virtual bool RunConsole() = 0;
};

// Ends at once as cancelled, so that the About box comes back.
class PlaceholderContentCheckConsole : public ContentCheckConsole {
 public:
  bool RunConsole() override { return true; }
};
