/*
 * Checks that the face names used by the windows lead to installed fonts and that pixel and point
 * sizes agree. The face test asks for the family first and then builds a font from the same name,
 * so both routes must give one answer.
 */
#include "ui/skin/skin_fonts.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/fontenum.h>

#include "common/gbk_text.h"
#include "tests/ui_skin/toolkit.h"

namespace {

wxString Cjk() {
  // The expected Chinese font depends on the machine; if neither is installed, the installed-font
  // check below fails.
  return wxFontEnumerator::IsValidFacename("Noto Sans CJK SC") ? "Noto Sans CJK SC" : "WenQuanYi Zen Hei";
}

TEST(SkinFonts, EveryNamedFaceIsDrawnWithAnInstalledFreeFont) {
  REQUIRE_TOOLKIT();
  struct Case {
    std::string face;  // GBK, as the windows name it
    wxString family;
  };
  const Case cases[] = {
      {GBK("宋体"), Cjk()},
      {GBK("新宋体"), Cjk()},
      {GBK("幼圆"), Cjk()},
      {GBK("黑体"), Cjk()},
      {"Arial", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},
      {"Verdana", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Sevenet 7", "Liberation Sans"},
      {"System", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"No Such Face", "Liberation Sans"},
  };
  // The last row shows the fallback: an unknown face gets the sans family.
  for (const Case& c : cases) {
    const wxString family = InstalledFaceFor(c.face);
    EXPECT_EQ(family, c.family) << c.family;
    EXPECT_TRUE(wxFontEnumerator::IsValidFacename(family)) << family << " is not installed";
    const wxFont font = SkinFont(c.face, 13, wxFONTWEIGHT_BOLD, true);
    EXPECT_EQ(font.GetFaceName(), family);
    EXPECT_TRUE(font.GetUnderlined());
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
  }
}

TEST(SkinFonts, PixelAndPointSizesAgreeAtNinetySixDotsPerInch) {
  REQUIRE_TOOLKIT();
  // 12 pixels * 72 / 96 = 9 points; SkinPointFont counts tenths of a point, so 100 gives 10.
  EXPECT_FLOAT_EQ(SkinFont(GBK("宋体"), 12).GetFractionalPointSize(), 9.0f);
  EXPECT_FLOAT_EQ(SkinPointFont(GBK("宋体"), 100).GetFractionalPointSize(), 10.0f);
  EXPECT_EQ(SkinPointFont("Arial", 90).GetFaceName(), "Liberation Sans");
}

}  // namespace
