// Files below the program folder that all skins share: the advertisement page, the sounds, the
// program's icons, the About box's credits picture and the colour file "Doc\skinControl.vrx"
// with the three skins' blocks.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/assets/glyphs.h"
#include "ui/assets/output_files.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

void AdPage(const PaintJob&, const std::string& path) {
  WriteBytes(path,
             "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>Vorn</title>\r\n"
             "<style>body{margin:0;font:14px sans-serif;color:#1b4078;"
             "background:linear-gradient(#ffffff,#dff3ff)}div{padding:14px}</style></head>\r\n"
             "<body><div><b>OrvikVorn</b> &#8212; 共享、搜索、下载</div></body></html>\r\n");
}

// The local pages a browser falls back to once when a page cannot be reached: the home pane's
// and the advertisement strips'. The home page's colours are CSS variables, the sea skin's
// here; the browser sets the current skin's once the page is loaded.
void LocalHomePage(const PaintJob&, const std::string& path) {
  WriteBytes(path,
             "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>Vorn</title>\r\n"
             "<style>:root{--text:#1b4078;--band:#dff9ff;--rule:#80add6}"
             "body{margin:0;font:14px sans-serif;color:var(--text);background:#ffffff}"
             "h1{margin:0;padding:22px 28px 10px;font-size:22px;color:var(--text);"
             "background:linear-gradient(#ffffff,var(--band));border-bottom:1px solid var(--rule)}"
             "p{margin:14px 28px;line-height:1.6}</style></head>\r\n"
             "<body><h1>OrvikVorn</h1>"
             "<p>暂时无法打开Vorn首页，请检查网络连接后再试。</p>"
             "<p>您仍然可以搜索文件、浏览好友的共享目录和管理下载任务。</p></body></html>\r\n");
}

void LocalFlashPage(const PaintJob&, const std::string& path) {
  WriteBytes(path,
             "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>Vorn</title>\r\n"
             "<style>body{margin:0;font:13px sans-serif;color:#1b4078;"
             "background:linear-gradient(#ffffff,#dff3ff)}div{padding:8px 12px}</style></head>\r\n"
             "<body><div><b>OrvikVorn</b> &#8212; 共享、搜索、下载</div></body></html>\r\n");
}

// A note: frequency in Hz, start and length in seconds, loudness 0..1.
struct Note {
  double hz;
  double start;
  double length;
  double loudness;
};

std::vector<int16_t> Render(const std::vector<Note>& notes, int rate) {
  double end = 0;
  for (const Note& n : notes) end = std::max(end, n.start + n.length);
  std::vector<double> mix(static_cast<size_t>(end * rate) + 1, 0.0);
  for (const Note& n : notes) {
    const size_t first = static_cast<size_t>(n.start * rate);
    const size_t count = static_cast<size_t>(n.length * rate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double attack = std::min(1.0, t / 0.006);
      const double release = std::min(1.0, (n.length - t) / 0.02);
      const double envelope = attack * release * std::exp(-t * 6.0 / n.length);
      const double wave = std::sin(2 * M_PI * n.hz * t) + 0.25 * std::sin(4 * M_PI * n.hz * t);
      mix[first + i] += n.loudness * envelope * wave / 1.25;
    }
  }
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000));
  }
  return samples;
}

void Sound(const PaintJob& job, const std::string& path) {
  const std::string tone = job.entry.Option("tone");
  std::vector<Note> notes;
  if (tone == "alert")
    notes = {{880, 0, 0.14, 0.5}, {660, 0.16, 0.2, 0.5}};
  else if (tone == "message")
    notes = {{1046.5, 0, 0.3, 0.45}, {784, 0.12, 0.4, 0.4}};
  else if (tone == "success")
    notes = {{523.25, 0, 0.14, 0.4}, {659.25, 0.1, 0.14, 0.4}, {783.99, 0.2, 0.35, 0.45}};
  else if (tone == "process")
    notes = {{1318.5, 0, 0.06, 0.35}};
  else if (tone == "system")
    notes = {{659.25, 0, 0.45, 0.35}, {987.77, 0.05, 0.45, 0.3}};
  else
    throw std::runtime_error("unknown tone " + tone);
  constexpr int kRate = 22050;
  WriteBytes(path, EncodeWav(Render(notes, kRate), kRate));
}

// glyph=blank: a transparent icon (the tray's empty phase of a blinking icon).
void Icon(const PaintJob& job, const std::string& path) {
  Picture pic(job.entry.width, job.entry.height);
  if (job.entry.Option("glyph") == "blank") {
    WritePng(path, pic);
    return;
  }
  const SkinPalette sea = MakePalette(SkinKind::Sea);
  std::string glyph = job.entry.Option("glyph");
  if (job.entry.Option("dim") == "1") glyph += "Dim";
  DrawGlyph(pic.cr(), glyph, 0, 0, pic.width(), SkinGlyphColours(sea));
  WritePng(path, pic);
}

// The credits' picture: a pale sky with a few soft bubbles at the left, where no text runs (the
// names move up from x = 100 and darken what lies under them).
void Credits(Picture& pic, const PaintJob&) {
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  FillVertical(cr, 0, 0, w, h,
               {{0, FromBytes(255, 255, 255)}, {0.55, FromBytes(236, 247, 255)}, {1, FromBytes(214, 236, 252)}});
  const struct {
    double x, y, r, alpha;
  } bubbles[] = {{34, 120, 26, 0.22}, {70, 62, 16, 0.18}, {22, 40, 10, 0.16}, {58, 146, 9, 0.2}, {84, 110, 6, 0.18}};
  for (const auto& b : bubbles) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(b.x - b.r / 3, b.y - b.r / 3, b.r / 6, b.x, b.y, b.r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, b.alpha + 0.3);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.36, 0.62, 0.88, b.alpha);
    cairo_set_source(cr, glow);
    cairo_arc(cr, b.x, b.y, b.r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  // A thin rule between the picture's left part and the text's band.
  FillVertical(cr, 96, 10, 1, h - 20,
               {{0, WithAlpha(FromBytes(120, 170, 220), 0)},
                {0.5, FromBytes(150, 192, 232)},
                {1, WithAlpha(FromBytes(120, 170, 220), 0)}});
}

void ColourFile(const PaintJob&, const std::string& path) {
  std::string text;
  for (SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    const SkinColorTable table = ShippedSkinColors(kind);
    text += std::string("<") + SkinBlockName(kind) + ">\r\n";
    for (int entry = 0; entry < kSkinColorCount; ++entry) {
      const char* key = SkinColorKey(entry, kind);
      if (!key) continue;
      const int rgb[3] = {ColorRefRed(table[entry]), ColorRefGreen(table[entry]), ColorRefBlue(table[entry])};
      for (int i = 0; i < 3; ++i) {
        const std::string tag = key + std::to_string(i + 1);
        text += "<" + tag + ">" + std::to_string(rgb[i]) + "</" + tag + ">";
      }
      text += "\r\n";
    }
    text += std::string("</") + SkinBlockName(kind) + ">\r\n";
  }
  WriteBytes(path, text);
}

}  // namespace

void AddSharedFilePainters(PainterRegistry& registry) {
  registry.AddFile("ad.page", AdPage);
  registry.AddFile("local.home", LocalHomePage);
  registry.AddFile("local.flash", LocalFlashPage);
  registry.AddFile("sound.tone", Sound);
  registry.AddFile("res.icon", Icon);
  registry.AddPicture("res.credits", Credits);
  registry.AddFile("colors.file", ColourFile);
}

}  // namespace assets
