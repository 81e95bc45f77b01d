#include "ui/app/flash_dlg.h"

#include <cmath>

#include <gtk/gtk.h>
#include <wx/dcbuffer.h>

#include "platform/file_system.h"
#include "ui/views/core/start_picture.h"

namespace {

constexpr char kPicture[] = "pic\\startPicture.bmp";

}  // namespace

CFlashDlg::CFlashDlg(const SkinContext& skin, platform::Clock& clock, int desktopWidth, int desktopHeight)
    : clock_(clock) {
  skin.Load(picture_, kPicture);
  const wxSize own = picture_.GetSize();
  place_ = StartPictureRect(desktopWidth, desktopHeight, {own.x, own.y});
  const wxSize size(place_.Width(), place_.Height());
  Create(nullptr, wxID_ANY, wxEmptyString, wxPoint(place_.left, place_.top), size, wxBORDER_NONE | wxSTAY_ON_TOP);
  // The picture is drawn by a child that takes the keyboard: a window without a focused child
  // gets no key presses on GTK.
  canvas_ = new wxWindow(this, wxID_ANY, wxPoint(0, 0), size, wxBORDER_NONE | wxWANTS_CHARS);
  canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  canvas_->Bind(wxEVT_PAINT, &CFlashDlg::OnPaint, this);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    if (event.IsShown()) {
      // GTK leaves a dialog without a window manager where X puts it (the corner); placed anew.
      gtk_window_move(GTK_WINDOW(GetHandle()), place_.left, place_.top);
      canvas_->SetFocus();
    }
    event.Skip();
  });
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Pump(); });
}

CFlashDlg::~CFlashDlg() {
  if (showing_) wxEvtHandler::RemoveFilter(this);
}

bool CFlashDlg::HasPicture(const SkinContext& skin) { return platform::FileExists(skin.PicturePath(kPicture)); }

int CFlashDlg::ShowModal() {
  opened_ = clock_.NowMs();
  showing_ = true;
  wxEvtHandler::AddFilter(this);
  // Woken just after the time is up; a clock that does not run by itself is pumped by its owner.
  if (const double scale = clock_.Scale(); scale > 0) {
    timer_.StartOnce(static_cast<int>(std::ceil((kStartPictureMs + 1) / scale)));
  }
  return wxDialog::ShowModal();
}

void CFlashDlg::End() {
  if (!showing_) return;
  showing_ = false;
  timer_.Stop();
  wxEvtHandler::RemoveFilter(this);
  if (IsModal()) EndModal(wxID_CANCEL);
}

void CFlashDlg::Pump() {
  if (!showing_) return;
  if (StartPictureTimeUp(opened_, clock_.NowMs())) {
    End();
  } else if (const double scale = clock_.Scale(); scale > 0) {
    timer_.StartOnce(
        std::max(1, static_cast<int>(std::ceil((kStartPictureMs + 1 - (clock_.NowMs() - opened_)) / scale))));
  }
}

// A key or mouse-button press anywhere ends the picture and goes no further.
int CFlashDlg::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  const bool press = type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK || type == wxEVT_LEFT_DOWN ||
                     type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_AUX1_DOWN ||
                     type == wxEVT_AUX2_DOWN;
  if (!showing_ || !press) return Event_Skip;
  End();
  return Event_Processed;
}

// The picture at its own size; on a small desktop shrunk smoothly once (the window has its
// shape), drawn whole at every paint.
void CFlashDlg::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(canvas_);
  const wxSize size = canvas_->GetClientSize();
  const wxBitmap& picture = picture_.GetBitmap();
  if (!picture.IsOk() || size.x <= 0 || size.y <= 0) return;
  if (picture.GetSize() == size) {
    dc.DrawBitmap(picture, 0, 0, false);
    return;
  }
  if (!scaled_.IsOk() || scaled_.GetSize() != size) {
    scaled_ = wxBitmap(picture.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
  }
  dc.DrawBitmap(scaled_, 0, 0, false);
}
