#include "ui/skin/picture_failure.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <wx/msgdlg.h>

#include "common/gbk_text.h"
#include "ui/skin/wx_text.h"

void PictureFailure::Fail() {
  Tell(Caption(), GBK("无法获得界面图片，程序将退出"));
  End(1);
  std::abort();  // End never returns; an override that does still ends the program here
}

void PictureFailure::End(int code) {
  // Nothing else runs after the message: no window is torn down and no file is written.
  std::fflush(nullptr);
  ::_exit(code);
}

void MessageBoxPictureFailure::Tell(const std::string& caption, const std::string& text) {
  wxMessageDialog box(nullptr, ToWx(text), ToWx(caption), wxOK | wxCENTRE);
  box.ShowModal();
}
