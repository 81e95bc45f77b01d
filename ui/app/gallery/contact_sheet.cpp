#include "ui/app/gallery/contact_sheet.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace {

constexpr int kThumbWidth = 560;
constexpr int kGap = 16;
constexpr int kLabel = 22;

}  // namespace

bool WriteContactSheet(const std::string& folder, const std::vector<std::string>& windows,
                       const std::vector<std::string>& skins) {
  struct Row {
    std::string window;
    std::vector<wxImage> shots;  // one per skin, possibly invalid
    int height = 0;
  };
  std::vector<Row> rows;
  for (const std::string& window : windows) {
    Row row{window, {}, 0};
    bool any = false;
    for (const std::string& skin : skins) {
      wxImage shot;
      const wxString path = wxString::FromUTF8(folder + "/" + skin + "/" + window + ".png");
      if (wxFileName::FileExists(path) && shot.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        const double scale = std::min(1.0, static_cast<double>(kThumbWidth) / shot.GetWidth());
        shot.Rescale(static_cast<int>(shot.GetWidth() * scale), static_cast<int>(shot.GetHeight() * scale),
                     wxIMAGE_QUALITY_HIGH);
        row.height = std::max(row.height, shot.GetHeight());
        any = true;
      }
      row.shots.push_back(shot);
    }
    if (any) rows.push_back(std::move(row));
  }
  if (rows.empty()) return false;

  int height = kGap;
  for (const Row& row : rows) height += kLabel + row.height + kGap;
  const int width = kGap + static_cast<int>(skins.size()) * (kThumbWidth + kGap);
  wxBitmap sheet(width, height, 24);
  {
    wxMemoryDC dc(sheet);
    dc.SetBackground(wxBrush(wxColour(58, 61, 66)));
    dc.Clear();
    dc.SetTextForeground(wxColour(235, 235, 235));
    dc.SetFont(wxFontInfo(wxSize(0, 14)).FaceName("Liberation Sans").Bold());
    int y = kGap;
    for (const Row& row : rows) {
      for (size_t i = 0; i < skins.size(); ++i) {
        const int x = kGap + static_cast<int>(i) * (kThumbWidth + kGap);
        dc.DrawText(wxString::FromUTF8(row.window + "  (" + skins[i] + ")"), x, y + 2);
        if (row.shots[i].IsOk()) dc.DrawBitmap(wxBitmap(row.shots[i]), x, y + kLabel);
      }
      y += kLabel + row.height + kGap;
    }
  }
  return sheet.ConvertToImage().SaveFile(wxString::FromUTF8(folder + "/contact.png"), wxBITMAP_TYPE_PNG);
}
