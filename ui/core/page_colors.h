#pragma once
// The skin colours that web pages take as CSS variables: the embedded browser sets them on every
// page it shows, from the current skin (browser_rules.h), and the program's own pages and the
// local network's name them, with the sea skin's values as the defaults that a page shown
// elsewhere keeps. Header only, so the build's page writer and the local network use it too.

#include <cstdio>
#include <string>

#include "ui/core/skin_colors.h"

struct PageColorVariable {
  const char* name;
  SkinColorEntry entry;
};

inline constexpr PageColorVariable kPageColorVariables[] = {
    {"--vorn-text", kTextColor},            // texts and titles
    {"--vorn-band", kTabUnselBottomColor},  // the title band (faded in from white), table heads
    {"--vorn-rule", kTabHeaderColor},       // the lines under the band and the table heads
    {"--vorn-list", kListBkColor},          // table rows
    {"--vorn-odd", kListOddRowColor},       // every other table row
    {"--vorn-link", kTabUnselTextColor},    // links
};

// "#rrggbb".
inline std::string CssColor(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", ColorRefRed(color), ColorRefGreen(color), ColorRefBlue(color));
  return text;
}

// ":root{--vorn-text:#1b4078;...}": the variables with the sea skin's colours, for a page's
// style sheet.
inline std::string PageColorDefaults() {
  const SkinColorTable sea = BuiltInSkinColors(SkinKind::Sea);
  std::string css = ":root{";
  for (const PageColorVariable& variable : kPageColorVariables) {
    css += std::string(variable.name) + ":" + CssColor(sea[variable.entry]) + ";";
  }
  return css + "}";
}
