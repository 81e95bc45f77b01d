#pragma once
// Fonts of the skinned windows. The windows name Windows faces ("宋体", "新宋体", "Arial",
// "Tahoma", "MS Sans Serif", "Sevenet 7", ...); each is drawn with a free font installed here:
// a CJK family for the Chinese faces, the metric-compatible Liberation families for the Latin
// ones. No font is shipped with the program.

#include <string>

#include <wx/font.h>
#include <wx/string.h>

// The family used for a face named by the windows (GBK). Latin faces map to Liberation Sans,
// Serif or Mono; Chinese faces to the first installed of Noto Sans CJK SC, WenQuanYi Zen Hei
// and WenQuanYi Micro Hei; an unknown face to Liberation Sans.
wxString InstalledFaceFor(const std::string& face);

// A font of that face `pixelHeight` pixels high (the em, at 96 dots per inch).
wxFont SkinFont(const std::string& face, int pixelHeight, wxFontWeight weight = wxFONTWEIGHT_NORMAL,
                bool underlined = false);
// A font given in tenths of a point (100 is 10 points).
wxFont SkinPointFont(const std::string& face, int tenthsOfPoint);
