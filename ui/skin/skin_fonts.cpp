/*
 * Turns the Windows face names used by the windows into fonts available here. A name is looked up
 * in a fixed table to get a family, the family gives a free face, and the two font makers add the
 * size. Only the Chinese family is checked against the installed fonts.
 */
#include "ui/skin/skin_fonts.h"

#include <map>

#include <wx/fontenum.h>

#include "ui/skin/wx_text.h"

namespace {

enum class Family { Cjk, Sans, Serif, Mono };

// Built at the first call and kept. The lookup is exact, including case, so a spelling that is not
// listed counts as unknown.
const std::map<wxString, Family>& KnownFaces() {
  static const std::map<wxString, Family> faces = {
      {wxString::FromUTF8("宋体"), Family::Cjk},
      {wxString::FromUTF8("新宋体"), Family::Cjk},
      {wxString::FromUTF8("黑体"), Family::Cjk},
      {wxString::FromUTF8("幼圆"), Family::Cjk},
      {wxString::FromUTF8("楷体"), Family::Cjk},
      {wxString::FromUTF8("楷体_GB2312"), Family::Cjk},
      {wxString::FromUTF8("仿宋"), Family::Cjk},
      {wxString::FromUTF8("仿宋_GB2312"), Family::Cjk},
      {wxString::FromUTF8("隶书"), Family::Cjk},
      {wxString::FromUTF8("微软雅黑"), Family::Cjk},
      {"SimSun", Family::Cjk},
      {"NSimSun", Family::Cjk},
      {"SimHei", Family::Cjk},
      {"Microsoft YaHei", Family::Cjk},
      {"Arial", Family::Sans},
      {"Tahoma", Family::Sans},
      {"Verdana", Family::Sans},
      {"MS Sans Serif", Family::Sans},
      {"MS Shell Dlg", Family::Sans},
      {"MS Shell Dlg 2", Family::Sans},
      {"Sevenet 7", Family::Sans},
      {"System", Family::Sans},
      {"Segoe UI", Family::Sans},
      {"Helvetica", Family::Sans},
      {"Times New Roman", Family::Serif},
      {"Times", Family::Serif},
      {"Symbol", Family::Serif},
      {"Courier New", Family::Mono},
      {"Courier", Family::Mono},
      {"Fixedsys", Family::Mono},
      {"Lucida Console", Family::Mono},
  };
  return faces;
}

wxString CjkFamily() {
  // The order is the preference: the first installed family wins, and the check is made again at
  // each call.
  for (const char* family : {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei"}) {
    if (wxFontEnumerator::IsValidFacename(family)) return family;
  }
  return "Noto Sans CJK SC";  // fontconfig falls back to whatever CJK face there is
}

}  // namespace

// The name arrives in GBK and is converted before the lookup, since the table's keys are Unicode.
wxString InstalledFaceFor(const std::string& face) {
  const auto it = KnownFaces().find(ToWx(face));
  const Family family = it == KnownFaces().end() ? Family::Sans : it->second;
  switch (family) {
    case Family::Cjk:
      return CjkFamily();
    case Family::Serif:
      return "Liberation Serif";
    case Family::Mono:
      return "Liberation Mono";
    case Family::Sans:
      break;
  }
  return "Liberation Sans";
}

wxFont SkinFont(const std::string& face, int pixelHeight, wxFontWeight weight, bool underlined) {
  // The height is the size of the em: the faces the windows name have no extra leading, while the
  // free faces do, so sizing their whole character cell would draw them smaller.
  wxFontInfo info(static_cast<float>(pixelHeight * 72.0 / 96.0));
  // At 96 dots per inch a height of 14 pixels becomes 14 * 72 / 96 = 10.5 points; the size is
  // passed as a float to keep the half.
  info.FaceName(InstalledFaceFor(face)).Underlined(underlined);
  // Bold is the one weight acted on; another weight leaves the font normal.
  if (weight == wxFONTWEIGHT_BOLD) info.Bold();
  return wxFont(info);
}

// Takes points as they are, without the pixel conversion of SkinFont: 95 gives 9.5 points.
wxFont SkinPointFont(const std::string& face, int tenthsOfPoint) {
  wxFontInfo info(static_cast<float>(tenthsOfPoint / 10.0));
  info.FaceName(InstalledFaceFor(face));
  return wxFont(info);
}
