// Files below the program folder that all skins share: the advertisement page, the local pages,
// the sounds, the program's icons, the About box's credits picture, the colour file
// "Doc\skinControl.vrx" with the three skins' blocks and the text pages of the help menu.

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/assets/glyphs.h"
#include "ui/assets/output_files.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"
#include "ui/core/page_colors.h"

namespace assets {
namespace {

// The page is one fixed string, so its colours are plain values and not the variables the local
// pages use. It goes out as UTF-8, as its charset line declares; nothing here passes through Gbk()
// as the text pages do.
void AdPage(const PaintJob&, const std::string& path) {
  WriteBytes(path,
             "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>Vorn</title>\r\n"
             "<style>body{margin:0;font:14px sans-serif;color:#1b4078;"
             "background:linear-gradient(#ffffff,#dff3ff)}div{padding:14px}</style></head>\r\n"
             "<body><div><b>OrvikVorn</b> &#8212; 共享、搜索、下载</div></body></html>\r\n");
}

// The local pages a browser falls back to once when a page cannot be reached: the home pane's
// and the advertisement strips'. The home page's colours are the browser's skin variables
// (page_colors.h), the sea skin's here; the browser sets the current skin's as the page loads.
void LocalHomePage(const PaintJob&, const std::string& path) {
  // The rules below take their colours from the variables in PageColorDefaults(), apart from plain
  // white. A colour written directly into a rule would stay the same when the browser sets another
  // skin's variables.
  WriteBytes(path,
             "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>Vorn</title>\r\n"
             "<style>" +
                 PageColorDefaults() +
                 "body{margin:0;font:14px sans-serif;color:var(--vorn-text);background:#ffffff}"
                 "h1{margin:0;padding:22px 28px 10px;font-size:22px;color:var(--vorn-text);"
                 "background:linear-gradient(#ffffff,var(--vorn-band));border-bottom:1px solid var(--vorn-rule)}"
                 "p{margin:14px 28px;line-height:1.6}</style></head>\r\n"
                 "<body><h1>OrvikVorn</h1>"
                 "<p>暂时无法打开Vorn首页，请检查网络连接后再试。</p>"
                 "<p>您仍然可以搜索文件、浏览好友的共享目录和管理下载任务。</p></body></html>\r\n");
}

// The full height lets the gradient fill the strip at any size, and the hidden overflow keeps
// scroll bars out of it.
void LocalFlashPage(const PaintJob&, const std::string& path) {
  WriteBytes(path,
             "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title>Vorn</title>\r\n<style>" +
                 PageColorDefaults() +
                 "html,body{height:100%;overflow:hidden}body{margin:0;font:13px sans-serif;color:var(--vorn-text);"
                 "background:linear-gradient(#ffffff,var(--vorn-band))}div{padding:8px 12px}</style></head>\r\n"
                 "<body><div><b>OrvikVorn</b> &#8212; 共享、搜索、下载</div></body></html>\r\n");
}

// A note: frequency in Hz, start and length in seconds, loudness 0..1.
struct Note {
  // Render adds an overtone at twice this frequency. At Sound's rate of 22050 a note should stay
  // below about 5512 Hz, or the overtone passes half the rate and folds back as a wrong pitch.
  double hz;
  // Must not be negative, since Render turns it into an unsigned index. Notes may overlap and need
  // not be in order.
  double start;
  // Also sets how fast the note dies away, because the decay in Render is stretched over the whole
  // length.
  double length;
  // Overlapping notes add up, so their loudness together should stay within 1; beyond that Render
  // cuts the peaks flat.
  double loudness;
};

// Adds all notes into one track of doubles and converts to 16 bits only at the end, so overlapping
// notes can pass the 16-bit range on the way without wrapping round.
std::vector<int16_t> Render(const std::vector<Note>& notes, int rate) {
  double end = 0;
  for (const Note& n : notes) end = std::max(end, n.start + n.length);
  // The extra sample keeps the track from being empty: with no notes the result is a single silent
  // sample. The alert tone ends at 0.16 + 0.2 = 0.36 s, which makes about 7939 samples.
  std::vector<double> mix(static_cast<size_t>(end * rate) + 1, 0.0);
  for (const Note& n : notes) {
    const size_t first = static_cast<size_t>(n.start * rate);
    const size_t count = static_cast<size_t>(n.length * rate);
    // Start, length and end are cut to whole samples separately, so the second test keeps a
    // rounding difference from writing past the end of the mix.
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      // Rising over 6 ms, about 132 samples at 22050, avoids the click of a wave that starts at
      // full strength.
      const double attack = std::min(1.0, t / 0.006);
      // Falls to zero over the last 20 ms for the same reason. It stays positive because i < count
      // keeps t below the length.
      const double release = std::min(1.0, (n.length - t) / 0.02);
      // The exponential part is down to about 0.05 halfway through and 0.0025 at the end, whatever
      // the note's length.
      const double envelope = attack * release * std::exp(-t * 6.0 / n.length);
      const double wave = std::sin(2 * M_PI * n.hz * t) + 0.25 * std::sin(4 * M_PI * n.hz * t);
      // The wave and its quarter-strength overtone can reach 1.25 at most, so the division keeps a
      // single note within its loudness.
      mix[first + i] += n.loudness * envelope * wave / 1.25;
    }
  }
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    // The clamp must come before the cast, as a sum above 1 could leave the 16-bit range. Full
    // scale becomes 32000, a little below the limit of 32767.
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000));
  }
  return samples;
}

void Sound(const PaintJob& job, const std::string& path) {
  const std::string tone = job.entry.Option("tone");
  std::vector<Note> notes;
  // The alert's notes are separate beeps with a gap from 0.14 to 0.16 s. In the message tone the
  // second note enters at 0.12 s while the first sounds until 0.3 s, so there the two are mixed. A
  // tone missing from this chain throws before anything is written.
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
  // Both calls need the same rate: a different one in the header would change the pitch and speed
  // at which the samples play.
  WriteBytes(path, EncodeWav(Render(notes, kRate), kRate));
}

// glyph=blank: a transparent icon (the tray's empty phase of a blinking icon).
void Icon(const PaintJob& job, const std::string& path) {
  Picture pic(job.entry.width, job.entry.height);
  if (job.entry.Option("glyph") == "blank") {
    WritePng(path, pic);
    return;
  }
  // These icons belong to no single skin, so they take the sea palette and do not ask the job for
  // one.
  const SkinPalette sea = MakePalette(SkinKind::Sea);
  std::string glyph = job.entry.Option("glyph");
  // Dimming picks another glyph by name and does not fade the drawing: a glyph "x" becomes "xDim",
  // so DrawGlyph has to know that name too.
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
  // All circles end left of the rule at x = 96; the rightmost reaches 84 + 6 = 90. Keep that when
  // moving or adding one.
  const struct {
    double x, y, r, alpha;
  } bubbles[] = {{34, 120, 26, 0.22}, {70, 62, 16, 0.18}, {22, 40, 10, 0.16}, {58, 146, 9, 0.2}, {84, 110, 6, 0.18}};
  for (const auto& b : bubbles) {
    // The small inner circle sits up and to the left, so the bubble seems lit from there. For the
    // first bubble it lies near (25, 111) with a radius of about 4. It must stay inside the outer
    // circle for the gradient to cover the whole disc.
    cairo_pattern_t* glow = cairo_pattern_create_radial(b.x - b.r / 3, b.y - b.r / 3, b.r / 6, b.x, b.y, b.r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, b.alpha + 0.3);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.36, 0.62, 0.88, b.alpha);
    cairo_set_source(cr, glow);
    cairo_arc(cr, b.x, b.y, b.r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so ours can be
    // released here; without this each bubble would leak one.
    cairo_pattern_destroy(glow);
  }
  // A thin rule between the picture's left part and the text's band.
  FillVertical(cr, 96, 10, 1, h - 20,
               {{0, WithAlpha(FromBytes(120, 170, 220), 0)},
                {0.5, FromBytes(150, 192, 232)},
                {1, WithAlpha(FromBytes(120, 170, 220), 0)}});
}

// Writes one block per skin, in the order of the loop, from the colour tables built into the
// program. The entry number ties a colour to its key, so table and key must be read with the same
// index.
void ColourFile(const PaintJob&, const std::string& path) {
  std::string text;
  for (SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    const SkinColorTable table = ShippedSkinColors(kind);
    text += std::string("<") + SkinBlockName(kind) + ">\r\n";
    for (int entry = 0; entry < kSkinColorCount; ++entry) {
      const char* key = SkinColorKey(entry, kind);
      // A null key means that this skin's block has no such entry. It has to be skipped here,
      // because the key is joined to a string below.
      if (!key) continue;
      const int rgb[3] = {ColorRefRed(table[entry]), ColorRefGreen(table[entry]), ColorRefBlue(table[entry])};
      for (int i = 0; i < 3; ++i) {
        // The numbers 1, 2 and 3 stand for red, green and blue. A key "k" with the colour (18, 52,
        // 86) gives <k1>18</k1><k2>52</k2><k3>86</k3> on one line.
        const std::string tag = key + std::to_string(i + 1);
        text += "<" + tag + ">" + std::to_string(rgb[i]) + "</" + tag + ">";
      }
      text += "\r\n";
    }
    text += std::string("</") + SkinBlockName(kind) + ">\r\n";
  }
  WriteBytes(path, text);
}

// UTF-8 text (this file's literals) in GBK, the form of the program's text files.
std::string Gbk(const std::string& utf8) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t convert = iconv_open("GBK", "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK conversion");
  std::string in = utf8;
  // GBK needs at most two bytes for a character, so this always has room. Two Chinese characters
  // take 6 bytes in UTF-8 and 4 in GBK, in a buffer of 28.
  std::string out(utf8.size() * 2 + 16, '\0');
  char* from = in.data();
  size_t fromLeft = in.size();
  char* to = out.data();
  size_t toLeft = out.size();
  // The call moves both pointers and counts down both remainders, which is why it works on copies
  // of them.
  const size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
  // Closed before the result is checked, so the throw below does not leak the descriptor.
  iconv_close(convert);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error("text GBK cannot hold");
  // What is left of the buffer is cut off: with 28 bytes and 24 unused, 4 remain.
  out.resize(out.size() - toLeft);
  return out;
}

// The text pages of the help menu (text=version, points or punish) and the registration's
// agreement (text=agreement): GBK, lines ending in CR LF.
void TextPage(const PaintJob& job, const std::string& path) {
  const std::string which = job.entry.Option("text");
  std::vector<std::string> lines;
  if (which == "version") {
    // The strings carry no line ends, which are added at the end of the function; an empty string
    // is a blank line. Use only characters that GBK has, or Gbk() throws.
    lines = {
        "OrvikVorn 2009.3.26 版本说明",
        "",
        "Vorn 是一个点对点的文件共享程序：共享自己的目录，搜索和浏览别人的共享，",
        "同时从多个用户（以及 HTTP、FTP 地址）下载文件，加好友、聊天、查看谁在线。",
        "",
        "本版本包括：",
        "  - 后台服务 VornSvr：登录用户服务器和心跳服务器，上传共享目录，多源下载和断点续传，",
        "    HTTP 和 FTP 下载，上传队列，积分记账，自动更新；",
        "  - 桌面程序 Vorn：主窗口和三套皮肤（深海蓝、橄榄绿、玫瑰红），搜索栏和地址栏，vorn:// 链接；",
        "    下载列表：多个来源同时下载，停止、重启和删除任务，没有下载完的任务下次启动时接着下载；",
        "    下载失败的任务显示失败的原因，等一会儿再自动重新开始：第一次等 10 秒，接连失败一次等的时间",
        "    加倍，最长 5 分钟；服务器上没有这个文件，服务器不支持续传（分段请求得到整个文件），",
        "    或者文件在服务器上改变了，任务就停在失败，不再自动重新开始；",
        "    后台服务重新启动以后，没有下载完的任务接着下载，用户停止的任务仍然停止；",
        "    下载属性对话框；",
        "    程序里的搜索结果页和高级搜索，按文件的 MD5 找到所有共享它的用户；",
        "    浏览别人的共享目录，下载其中的文件或者整个目录；",
        "    本地共享目录和共享设置，被下载状态和上传队列，下载、搜索和浏览的历史纪录；",
        "    我的网络（站点、好友分组、推荐链接），查找在线用户，加好友，聊天窗口，群发消息；",
        "    登录、注册、个人资料、财富和设置对话框，系统托盘图标，系统广播；",
        "  - 广播库、历史纪录库和 IP 地址查询库。",
        "",
        "这一版更安全：",
        "  - 别人伪造来源地址的目录或 MD5 请求，不会再让后台服务向第三方发送大量数据：一个地址在证明",
        "    它能收到数据以前，最多只收到它发来的字节数的三倍；",
        "  - 没有人请求过的目录和 MD5 回答不再转给桌面程序，后台服务每分钟记一条丢弃的数目；",
        "  - 别人浏览您的共享目录时轮流应答：一个用户（或同一个地址）同时只占用一部分目录应答，",
        "    目录的各部分之间不占用线程；下载整个目录时，对每个用户同时只请求两个子目录；",
        "  - 后台服务的日志 VornSvr.log 不再无限增长：超过 16 MB 时移为 VornSvr.log.1（只保留一个",
        "    旧文件）；别人每发一个数据包就会引起的同类日志，每分钟只记一条，并注明另有多少条；",
        "  - HTTP 下载：服务器回答的字节范围（Content-Range）不是所要的那一段，或者文件的长度、ETag、",
        "    Last-Modified 在下载中变了，这个回答一个字节也不写进文件；文件在服务器上改变了的任务停在",
        "    “文件已改变”，已经下载的旧版本数据作废，用户重新开始时整个文件重新下载；",
        "  - 一分钟收不到 60 KB 的 Web 服务器算超时（“下载超时”），任务等一会儿再自动重新开始，",
        "    同一服务器的其他任务接着下载；",
        "  - 桌面程序只在确认命令端口上是本用户的后台服务以后才发送连接密钥；命令端口被别的程序",
        "    占用时，后台服务说明是谁占用的，端口空出来以后接着使用；",
        "  - 程序目录（VORN_HOME）可以用相对路径、带 // 或 /./ 的路径或者链接来指定，都是同一个目录。",
        "",
        "本地网络：vorn-devnet 在本机运行一组替身中心服务器（用户、心跳、目录、搜索、种子、",
        "版本、广播服务器等），供开发和测试使用。它的 Web 服务器像一般的 Web 服务器一样回答 HEAD",
        "和分段请求（Range），所以其中的文件（例如 file/vorn-svr.vrx）可以用 HTTP 下载；本地网络",
        "没有 FTP 服务器，FTP 下载要用别处的 FTP 服务器。",
    };
  } else if (which == "points") {
    // Each rate applies only to the part within its band: 500 MB cost 100 + 300 * 0.7 + 100 * 0.4
    // = 350 points. The text only states the rule and computes nothing.
    lines = {
        "Vorn 积分规则",
        "",
        "1. 别人从您这里下载文件，您得到积分：每被下载 1 MB 得 1.5 分（不足 1 分的部分不计）。",
        "   同一个用户从自己这里下载不得分。",
        "2. 您下载文件要花积分，按本次写入的数据计算，下载越多，每 MB 花的越少：",
        "     100 MB 以内          每 MB 1 分；",
        "     100 MB 到 400 MB    超出 100 MB 的部分每 MB 0.7 分；",
        "     400 MB 到 800 MB    超出 400 MB 的部分每 MB 0.4 分；",
        "     800 MB 以上          超出 800 MB 的部分每 MB 0.1 分。",
        "   没有下载完的文件也按已经下载的部分计算。",
        "3. 每一次积分增减都记在程序目录的 account.txt 里，可以在“记录 -> 积分记录”中查看和清空。",
        "4. 积分每 5 分钟向用户服务器登记一次，登记以后才算入您的总积分；后台服务停止时也会登记。",
        "5. 您的积分和星级显示在“个人 -> 查看我的财富”中。",
    };
  } else if (which == "punish") {
    lines = {
        "Vorn 处罚规则",
        "",
        "1. 文件名含有禁用词的文件不会出现在您的共享目录里，也不会被搜索到。",
        "2. 共享违规文件的用户可以被管理员处罚：处罚期间，别人浏览您的共享目录时只能看到",
        "   “该站点含有违规文件，暂时不能浏览!”，您的共享目录也不再上传到目录服务器。",
        "3. 处罚有期限，期满或者被管理员解除以后自动恢复。",
        "4. 对处罚有异议，请通过“内容 -> 联系我们”与管理员联系。",
    };
  } else if (which == "agreement") {
    // Points 3 and 4 send the reader to the help menu's pages on punishment and points, so a
    // renamed menu item has to be changed here as well.
    lines = {
        "OrvikVorn 用户协议",
        "",
        "1. 您在 Vorn 网络上共享的每一个文件都由您自己负责，请只共享您有权共享的文件。",
        "2. 下载以前请确认您有权使用这些文件；Vorn 不保存、不检查也不转发文件的内容。",
        "3. 共享违规文件的用户可以被管理员处罚（见“帮助 -> 处罚规则”）。",
        "4. 积分按“帮助 -> 积分规则”计算，只用于 Vorn 网络之内。",
        "5. 请牢记您的密码和密码提示问题，凭 Vorn 号或注册时的 email 登录。",
        "",
        "阅读以上协议之后，选择“同意”，方可继续注册。",
    };
  } else {
    throw std::runtime_error("unknown text page " + which);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // The whole text is converted before WriteBytes is called, so a failed conversion leaves the
  // file untouched.
  WriteBytes(path, Gbk(text));
}

}  // namespace

// Painters added with AddFile get a path and write the file themselves; one added with AddPicture
// only draws on the picture it is handed. Icon draws too, but creates and writes its own picture,
// so it is added as a file painter.
void AddSharedFilePainters(PainterRegistry& registry) {
  registry.AddFile("text.page", TextPage);
  registry.AddFile("ad.page", AdPage);
  registry.AddFile("local.home", LocalHomePage);
  registry.AddFile("local.flash", LocalFlashPage);
  registry.AddFile("sound.tone", Sound);
  registry.AddFile("res.icon", Icon);
  registry.AddPicture("res.credits", Credits);
  registry.AddFile("colors.file", ColourFile);
}

}  // namespace assets
