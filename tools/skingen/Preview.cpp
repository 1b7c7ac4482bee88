/*
 * Paints a preview of the player's windows from the bitmaps of a kit folder. ComposePreview loads
 * the pictures into an ImageSet, then has ComposeMain, ComposePicture and ComposeDialog each build
 * one window in an image of its own and copy it onto a shared desktop image. Each window starts
 * from PaintedSurface, and its buttons, sliders and sample text go where the layout plan puts
 * them. DrawKeyed makes the final copy, so pixels in the window's key colour let the desktop show
 * through. A picture that cannot be read raises an exception, which ComposePreview turns into a
 * null image and a message.
 */
#include "Preview.h"

#include "LayoutPlan.h"
#include "SkinDesign.h"
#include "SkinImageTable.h"
#include "WindowArt.h"
#include "WindowSurface.h"

#include "core/SharedConstants.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

namespace skin {
namespace {

class KitFolder {
 public:
  explicit KitFolder(const QString& folder) : m_folder(QDir(folder).absolutePath() + u'/') {}
  // Throws on a file that is missing or cannot be decoded. Everything else comes back as RGB32, so
  // the pixel loops below meet one format whatever the depth of the file.
  QImage Load(const std::string& name) const {
    QImage image(m_folder + QString::fromStdString(name));
    if (image.isNull()) throw std::runtime_error("cannot read " + name);
    return image.convertToFormat(QImage::Format_RGB32);
  }
  // Reads just the Bmp24 entries of the table; the GIF spinners are left out, so their absence
  // does not stop a preview.
  ImageSet Pictures() const {
    ImageSet set;
    for (const SkinImage& image : kSkinImages)
      if (image.format == Format::Bmp24) set.pictures[std::string(image.name)] = Load(std::string(image.name));
    return set;
  }

 private:
  QString m_folder;
};

// The index must lie in 0 to 30, because the array access is not range checked.
QColor Sys(int index) { return Design().systemColors[index]; }

// Sizes are in pixels, not points, so the text keeps its proportion to the bitmaps whatever the
// screen resolution.
QFont Face(int pixels, bool bold = false) {
  QFont font(Design().face);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// One frame of a strip.
QImage FrameOf(const QImage& strip, int frames, int index) {
  // Frames are equally wide and lie side by side: a 42-pixel strip of 3 frames gives 14, and index
  // 2 starts at x 28.
  const int w = strip.width() / frames;
  return strip.copy(index * w, 0, w, strip.height());
}

// Draws `image` leaving out its `key` pixels.
void DrawKeyed(QPainter& p, QPoint at, const QImage& image, QRgb key) {
  // The copy needs an alpha channel, since a key pixel is dropped by writing 0, which is fully
  // transparent. The comparison masks alpha off, so `key` is a plain 0xRRGGBB value.
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
  p.drawImage(at, argb);
}

// A hover button in frame `frame` (0 normal; 4 checked normal of a two-state strip).
void Button(QPainter& p, const ImageSet& kit, const LayoutEntry& e, QSize parent, int frame = 0) {
  // The entry's name must be in the image table; the callers look it up before they call.
  const SkinImage& t = *FindSkinImage(e.name);
  const QImage strip = kit.Picture(e.name);
  // The last frame is the mask: index 4 in a strip of 5, 8 in a strip of 9. Transparency is taken
  // from it and not from the shown frame, so every state has the same outline.
  const QImage mask = FrameOf(strip, t.frames, t.frames - 1);
  QImage shown = FrameOf(strip, t.frames, frame).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if ((mask.pixel(x, y) & 0xFFFFFF) == kMagenta) shown.setPixel(x, y, 0);
  p.drawImage(PlaceEntry(e, parent).topLeft(), shown);
}

// A slider at `position` percent with its buffer at `buffer` percent (the slider's own painting).
void Slider(QPainter& p, const ImageSet& kit, const LayoutEntry& e, QSize parent, int position, int buffer) {
  // The entry's name is a stem such as "volume", to which the suffix of each part is added.
  const QImage back = kit.Picture(e.name + "_back.bmp"), active = kit.Picture(e.name + "_active.bmp");
  const QImage thumbs = kit.Picture(e.name + "_thumb.bmp");
  const int tW = thumbs.width() / 3, W = back.width();
  // T is the x of the thumb's centre, which travels from half a thumb inside the left end to the
  // same distance from the right. With an 80-pixel track, a 14-pixel thumb and position 70 it is 7
  // + 66 * 70 / 100 = 53, so the thumb covers x 46 to 59.
  const int T = tW / 2 + (W - tW) * position / 100;
  const QPoint at = PlaceEntry(e, parent).topLeft();
  QImage composed(back.size(), QImage::Format_ARGB32);
  // A new QImage has undefined contents, so it is cleared to transparent before the keyed parts go
  // on.
  composed.fill(0);
  QPainter s(&composed);
  DrawKeyed(s, QPoint(0, 0), active.copy(0, 0, T, back.height()), kMagenta);
  DrawKeyed(s, QPoint(T, 0), back.copy(T, 0, W - T, back.height()), kMagenta);
  // The volume sliders have no buffer picture in the table and skip this step. For the others
  // `buffer` must exceed `position`, as the strip is B - T wide. On a 374-pixel track at 38 and 72
  // percent, T is 143 and B is 266, so 123 pixels are drawn from x 150, the thumb's right edge.
  if (FindSkinImage(e.name + "_buffer.bmp")) {
    const int B = tW / 2 + (W - tW) * buffer / 100;
    DrawKeyed(s, QPoint(T + tW / 2, 0), kit.Picture(e.name + "_buffer.bmp").copy(T + tW / 2, 0, B - T, back.height()), kMagenta);
  }
  // The thumb goes on last to cover the seam between the active and back parts at T. Its key is
  // white, not magenta.
  DrawKeyed(s, QPoint(T - tW / 2, 0), thumbs.copy(0, 0, tW, thumbs.height()), kWhite);
  s.end();
  p.drawImage(at, composed);
}

// Text too long for the rectangle is cut with an ellipsis, measured in the font just set on the
// painter.
void Text(QPainter& p, const QRect& r, const QString& text, const QColor& colour, const QFont& font,
          int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, flags, p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

void Tree(QPainter& p, const ImageSet& kit, const QRect& r) {
  p.fillRect(r, Sys(30));
  const QImage header = kit.Picture("tree_header.bmp"), icons = kit.Picture("treeimage.bmp");
  // Cuts one 16-pixel tile out of the icon strip; the numbers in the groups below are tile
  // indices.
  auto icon = [&](int index, QPoint at) { DrawKeyed(p, at, icons.copy(index * 16, 0, 16, 16), kMagenta); };
  struct Group { const char* name; std::vector<std::pair<const char*, int>> items; };
  const Group groups[] = {
      {"在线音乐", {{"音乐推荐", 2}, {"随便听听", 13}, {"彩铃推荐", 14}, {"彩铃管理", 15}}},
      {"我的音乐", {{"本地音乐", 6}, {"云端列表", 7}, {"试听列表", 8}, {"最近播放", 9}, {"最常播放", 10}, {"最近添加", 11}, {"我的收藏夹", 12}}},
      {"我的列表", {{"默认列表", 4}, {"新建列表", 5}}},
  };
  int y = r.top();
  int row = 0;
  for (const Group& g : groups) {
    p.drawImage(QRect(r.left(), y, r.width(), header.height()), header);
    Text(p, QRect(r.left() + 18, y, r.width() - 50, header.height()), QString::fromUtf8(g.name), Sys(9), Face(14, true));
    icon(3, QPoint(r.right() - 31, y + (header.height() - 16) / 2));
    y += header.height();
    for (auto [name, iconIndex] : g.items) {
      // `row` counts items across all groups and skips the headers. The first group holds rows 0
      // to 3, so row 4 is the first item of the second group.
      const bool selected = row == 4;
      icon(iconIndex, QPoint(r.left() + 16, y + 4));
      Text(p, QRect(r.left() + 36, y, r.width() - 40, 24), QString::fromUtf8(name), selected ? Sys(16) : Sys(8), Face(13, selected));
      y += 24;
      ++row;
    }
    y += 4;
  }
}

void SongList(QPainter& p, const ImageSet& kit, const QRect& r) {
  p.fillRect(r, Sys(4));
  // Column 0 has no width and is passed over. Columns 1 to 3 hold text, 4 to 7 an icon each and 8
  // the rating stars; the header and the rows share these widths, which keeps them aligned.
  const int widths[] = {0, 122, 110, 110, 42, 42, 42, 42, 100};
  const char* headings[] = {"", "歌曲", "歌手", "歌手专辑", "歌手试听", "下载", "彩铃", "振铃", "评分"};
  const int headerH = 24, rowH = 24;
  p.fillRect(r.left(), r.top(), r.width(), headerH, Sys(15));
  p.fillRect(r.left(), r.top() + headerH - 1, r.width(), 1, Sys(10));
  int x = r.left();
  for (int c = 0; c < 9; ++c) {
    if (widths[c]) {
      Text(p, QRect(x + 6, r.top(), widths[c] - 8, headerH), QString::fromUtf8(headings[c]), Sys(18), Face(12),
           (c >= 4 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
      p.fillRect(x + widths[c] - 1, r.top() + 5, 1, headerH - 10, Sys(11));
    }
    x += widths[c];
  }
  const QImage order = kit.Picture("order_blue.bmp"), stars = kit.Picture("order_star_blue.bmp");
  const char* songs[][3] = {{"晴天", "林远", "晨光"},         {"后来", "苏晓", "回声"},
                            {"小幸运", "江禾", "旧时光"},       {"平凡之路", "陈默", "远行"},
                            {"夜空中最亮的星", "北岸乐队", "星河"}, {"光年之外", "叶知秋", "光年"},
                            {"城南", "许峰", "长街"},           {"山海", "何川", "孤岛"},
                            {"童话", "白屿", "童话"},           {"稻香", "林远", "麦田"}};
  const int playing = 2, focused = 5;
  // Stops at the first row whose top would reach the bottom of the list, or after the ten sample
  // songs.
  for (int i = 0; i * rowH + headerH < r.height() && i < 10; ++i) {
    const int top = r.top() + headerH + i * rowH;
    const bool even = i % 2 == 0, isPlaying = i == playing, isFocused = i == focused;
    const QColor bg = isPlaying ? Sys(16) : even ? Sys(4) : Sys(30);
    const QColor fg = isPlaying ? Sys(20) : Sys(17);
    p.fillRect(r.left(), top, r.width(), rowH, bg);
    x = r.left();
    for (int c = 1; c <= 3; ++c) {
      // Steps over the previous column before drawing; widths[0] is 0, so column 1 starts at the
      // left edge. The last text column is added after the loop.
      x += widths[c - 1];
      Text(p, QRect(x + 6, top, widths[c] - 10, rowH), QString::fromUtf8(songs[i][c - 1]), fg, Face(13));
    }
    x += widths[3];
    for (int c = 4; c <= 7; ++c) {
      // The strip holds six tiles for each of the four icon columns, and v picks the one for the
      // row's state. Focus is tested before playing. Row 2 plays, so its v is 2, and in column 6
      // the tile starts at (6 * 2 + 2) * 20 = 280.
      const int v = isFocused ? (even ? 4 : 1) : isPlaying ? 2 : even ? 3 : 0;
      const QColor cell = isFocused ? QColor(0x33, 0x66, 0xFF) : bg;
      p.fillRect(x, top, widths[c], rowH, cell);
      p.drawImage(QPoint(x + (widths[c] - 20) / 2, top + (rowH - 20) / 2), order.copy((6 * (c - 4) + v) * 20, 0, 20, 20));
      x += widths[c];
    }
    // Star tiles come in pairs by row state: w is the unearned star and w + 1 the earned one.
    const int w = isFocused ? 4 : isPlaying ? 6 : even ? 2 : 0;
    p.fillRect(x, top, widths[8], rowH, isFocused ? QColor(0x33, 0x66, 0xFF) : bg);
    // Gives sample ratings of 0 on even rows and 3 on odd ones.
    const int rating = (i * 3) % 6;
    for (int s = 0; s < 5; ++s)
      p.drawImage(QPoint(x + (widths[8] - 65) / 2 + 13 * s, top + (rowH - 13) / 2), stars.copy((w + (s < rating ? 1 : 0)) * 13, 0, 13, 13));
  }
}

void ComposeMain(QPainter& desk, const ImageSet& kit, const LayoutPlan& plan, QPoint origin) {
  const QSize size = WindowSize(plan, 102);
  QImage window = PaintedSurface(kit, plan, 102);
  QPainter p(&window);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The main window has to be the first in the plan, and the ids looked up below must exist in it,
  // since the results of Find are dereferenced unchecked.
  const LayoutWindow& main = plan.windows.front();
  auto rect = [&](int id) { return PlaceEntry(*plan.Find(id), size); };
  for (const LayoutEntry& e : main.entries) {
    const SkinImage* image = FindSkinImage(e.name);
    if (e.id == 102 || e.id == 1431 || e.id == 1067) continue;
    if (image && image->layout == Layout::ButtonStrip) {
      // Frame 4 is the checked picture only in a 9-frame strip; in a 5-frame strip it is the mask.
      // An id listed here must therefore belong to a two-state button.
      const bool checked = e.id == 1025 || e.id == 1443 || (e.id >= 1436 && e.id <= 1439);
      Button(p, kit, e, size, checked ? 4 : 0);
    }
  }
  // Slider entries carry a stem that is not in the image table, so the loop above passes them by.
  Slider(p, kit, *plan.Find(1017), size, 38, 72);
  Slider(p, kit, *plan.Find(1031), size, 70, 0);
  p.drawImage(rect(1091), kit.Picture("logo.bmp"));
  const QColor white(0xFF, 0xFF, 0xFF);
  Text(p, rect(1008), QStringLiteral("小幸运-田馥甄"), white, Face(22, true), Qt::AlignCenter);
  Text(p, rect(1027), QStringLiteral("01:24"), white, Face(13));
  Text(p, rect(1028), QStringLiteral("-02:51"), white, Face(13));
  Text(p, rect(1513), QStringLiteral("正在缓冲...72%"), white, Face(12), Qt::AlignRight | Qt::AlignVCenter);
  Text(p, rect(1169), QStringLiteral("注册"), QColor(0xC9, 0xC9, 0xC9), Face(13), Qt::AlignCenter);
  Text(p, rect(1412), QStringLiteral("登录"), QColor(0xC9, 0xC9, 0xC9), Face(13), Qt::AlignCenter);
  Text(p, rect(1014), QStringLiteral("搜索歌曲、歌手、专辑"), QColor(0x9A, 0xA6, 0xAF), Face(13));
  const QRect ad = rect(1257);
  p.fillRect(ad, Design().accentPale);
  Text(p, ad, QStringLiteral("新歌速递 · 每周五更新"), Design().accent, Face(13), Qt::AlignCenter);
  // The splitter area: tree | bar | song list, the side panel folded away with its tab on the right.
  const QRect area = rect(1010);
  // Subtracts 0x32 from each channel in one step: 0xE9EEF2 becomes 0xB7BCC0. This holds while
  // every channel of colour 15 is at least 0x32; a smaller one would borrow from its neighbour.
  const QColor bar = QColor::fromRgb((Sys(15).rgb() & 0xFFFFFF) - 0x323232);
  Tree(p, kit, QRect(area.left(), area.top(), 150, area.height()));
  p.fillRect(area.left() + 150, area.top(), 2, area.height(), bar);
  SongList(p, kit, QRect(area.left() + 152, area.top(), area.width() - 152 - 4, area.height()));
  // QRect's right() is the last pixel inside, so right() - 3 begins the final 4 columns, just
  // those the song list left free.
  p.fillRect(area.right() - 3, area.top(), 4, area.height(), bar);
  const QImage tab = kit.Picture("slider_side.bmp");
  DrawKeyed(p, QPoint(area.right() - 3, area.top() + (area.height() - 70) / 2), FrameOf(tab, 9, 4), kMagenta);
  p.end();
  DrawKeyed(desk, origin, window, kWindowKey);
}

void ComposePicture(QPainter& desk, const ImageSet& kit, const LayoutPlan& plan, QPoint origin) {
  const QSize size = WindowSize(plan, 132);
  QImage window = PaintedSurface(kit, plan, 132);
  QPainter p(&window);
  p.setRenderHint(QPainter::Antialiasing);
  // Relies on the picture window, id 132, being the fourth window of the plan.
  for (const LayoutEntry& e : plan.windows[3].entries) {
    const SkinImage* image = FindSkinImage(e.name);
    if (image && image->layout == Layout::ButtonStrip) Button(p, kit, e, size, e.id == 2450 || e.id == 2449 ? 4 : 0);
  }
  p.drawImage(PlaceEntry(*plan.Find(1166), size), kit.Picture("viewmodepic.bmp"));
  Slider(p, kit, *plan.Find(2447), size, 38, 72);
  Slider(p, kit, *plan.Find(2448), size, 70, 0);
  const QRect title = PlaceEntry(*plan.Find(2189), size);
  p.drawImage(title.topLeft(), kit.Picture("view_title.bmp"));
  Text(p, title, QStringLiteral("小幸运 - 田馥甄"), QColor(0xFF, 0xFF, 0xFF), Face(20), Qt::AlignCenter);
  Text(p, PlaceEntry(*plan.Find(2188), size), QStringLiteral("01:24"), Qt::black, Face(12), Qt::AlignCenter);
  // The desktop lyrics over the lower part: outlined text filled with scheme 0's gradient.
  const QRect lyrics(10, size.height() - 49 - 90, size.width() - 20, 49);
  QPainterPath line;
  const QFont lyricFont = Face(30, true);
  line.addText(0, 0, lyricFont, QStringLiteral("我听见远方下课钟声响起"));
  // Centres the line by the bounds of its glyphs, because addText placed it by its baseline.
  const QRectF b = line.boundingRect();
  line.translate(lyrics.center().x() - b.center().x(), lyrics.center().y() - b.center().y());
  p.setPen(QPen(QColor::fromRgba(g_clrLyricOutline), 3.5));
  // The outline comes first and the fill covers its inner half, leaving about 1.75 of the
  // 3.5-pixel pen visible around the letters.
  p.drawPath(line);
  // The gradient is in window coordinates, so it takes its ends from the path after the move.
  QLinearGradient fill(0, line.boundingRect().top(), 0, line.boundingRect().bottom());
  fill.setColorAt(0, QColor::fromRgba(g_clrLyricTop[0]));
  fill.setColorAt(1, QColor::fromRgba(g_clrLyricBottom[0]));
  p.fillPath(line, fill);
  p.end();
  DrawKeyed(desk, origin, window, kWindowKey);
}

void ComposeDialog(QPainter& desk, const ImageSet& kit, const LayoutPlan& plan, int windowId, QPoint origin,
                   const std::vector<int>& checkedIds) {
  const QSize size = WindowSize(plan, windowId);
  QImage window = PaintedSurface(kit, plan, windowId);
  QPainter p(&window);
  const LayoutWindow* w = nullptr;
  // `windowId` must name a window of the plan, as `w` is used without a check.
  for (const LayoutWindow& candidate : plan.windows)
    if (candidate.id == windowId) w = &candidate;
  for (const LayoutEntry& e : w->entries) {
    const SkinImage* image = FindSkinImage(e.name);
    if (e.id == windowId || !image) continue;
    const bool checked = std::find(checkedIds.begin(), checkedIds.end(), e.id) != checkedIds.end();
    if (image->layout == Layout::ButtonStrip) Button(p, kit, e, size, checked ? 4 : 0);
    else if (e.name.find('.') != std::string::npos) p.drawImage(PlaceEntry(e, size).topLeft(), kit.Picture(e.name));
  }
  // A name without a dot is a slider's stem. The second pass puts sliders above the pictures drawn
  // in the first.
  for (const LayoutEntry& e : w->entries)
    if (!e.name.empty() && e.name.find('.') == std::string::npos) Slider(p, kit, e, size, 38, 72);
  if (windowId == 162) {
    Text(p, PlaceEntry(*plan.Find(1189), size), QStringLiteral("小幸运 - 田馥甄"), QColor(0xFF, 0xFF, 0xFF), Face(16), Qt::AlignCenter);
    Text(p, PlaceEntry(*plan.Find(1188), size), QStringLiteral("01:24"), Qt::black, Face(12), Qt::AlignCenter);
  }
  if (windowId == 163) {
    const QRect combo = PlaceEntry(*plan.Find(1202), size);
    p.fillRect(combo, QColor(0xFF, 0xFF, 0xFF));
    Text(p, combo.adjusted(6, 0, 0, 0), QStringLiteral("文泉驿微米黑"), Sys(8), Face(12));
  }
  p.end();
  // Apart from window 162 the dialogs are opaque: 0x1000000 lies beyond 24 bits, so no masked
  // pixel can equal it.
  DrawKeyed(desk, origin, window, windowId == 162 ? kMagenta : 0x1000000);
}

}  // namespace

QImage ComposePreview(const QString& folder, QString* error) {
  try {
    // All pictures are read before painting starts, so one unreadable file ends the preview here.
    const ImageSet kit = KitFolder(folder).Pictures();
    const LayoutPlan normal = NormalLayout(), small = SmallLayout();
    QImage desk(1640, 1310, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, desk.width(), desk.height());
    sky.setColorAt(0, QColor(0x5B, 0x6B, 0x78));
    sky.setColorAt(1, QColor(0x3A, 0x45, 0x4F));
    QPainter p(&desk);
    p.fillRect(desk.rect(), sky);
    // The origins keep the windows apart. With backgrounds of 960 by 680 and 880 by 560, the first
    // ends at y 700, and the second runs from 720 to 1280, within the desktop's 1310.
    ComposeMain(p, kit, normal, QPoint(20, 20));
    ComposeMain(p, kit, small, QPoint(20, 720));
    ComposePicture(p, kit, normal, QPoint(1010, 20));
    ComposeDialog(p, kit, normal, 162, QPoint(1030, 540), {1190, 1450, 1449});
    ComposeDialog(p, kit, normal, 163, QPoint(1030, 610), {1197});
    ComposeDialog(p, kit, normal, 131, QPoint(1030, 660), {});
    p.end();
    return desk;
  } catch (const std::exception& e) {
    // `error` may be null, in which case only the null image tells of the failure.
    if (error) *error = QString::fromUtf8(e.what());
    return {};
  }
}

}  // namespace skin
