#include "LayoutPlan.h"

#include "SkinImageTable.h"

#include <sstream>
#include <stdexcept>

namespace skin {
namespace {

constexpr int kRight = 1;  // aligntype: x counts from the parent's right edge

const SkinImage& Image(const std::string& name) {
  const SkinImage* image = FindSkinImage(name);
  if (!image) throw std::logic_error("layout names an image the table lacks: " + name);
  return *image;
}

class WindowBuilder {
 public:
  explicit WindowBuilder(int id) { m_window.id = id; }

  // A rectangle without a picture.
  void Rect(int id, int x, int y, int w, int h, int align = 0) { m_window.entries.push_back({id, x, y, w, h, align, {}}); }
  // A control as large as one frame of its picture.
  void Picture(int id, int x, int y, const std::string& name, int align = 0) {
    const SkinImage& image = Image(name);
    m_window.entries.push_back({id, x, y, image.width, image.height, align, name});
  }
  // A control of a given size that shows a picture scaled or stretched into it.
  void Scaled(int id, int x, int y, int w, int h, const std::string& name) { m_window.entries.push_back({id, x, y, w, h, 0, name}); }
  // A slider: its channel picture "<base>_back.bmp" sizes it.
  void Slider(int id, int x, int y, const std::string& base, int align = 0) {
    const SkinImage& back = Image(base + "_back.bmp");
    m_window.entries.push_back({id, x, y, back.width, back.height, align, base});
  }
  // A window background copied 1:1: x and y are the size of the copy, width and height the window's.
  void Background(int id, const std::string& name) {
    const SkinImage& image = Image(name);
    m_window.entries.push_back({id, image.width, image.height, image.width, image.height, 0, name});
  }
  // A nine-part background: x and y are the corner sizes, width and height the picture's.
  void NineSlice(int id, const std::string& name, int cornerX, int cornerY) {
    const SkinImage& image = Image(name);
    m_window.entries.push_back({id, cornerX, cornerY, image.width, image.height, 0, name});
  }
  LayoutWindow Done() { return std::move(m_window); }

 private:
  LayoutWindow m_window;
};

// The main window; `small` picks the pictures drawn for the small size.
LayoutWindow MainWindow(int W, int H, bool small) {
  const std::string suffix = small ? "_small" : "";
  WindowBuilder b(102);
  b.Background(102, "main_bg" + suffix + ".bmp");
  b.Scaled(1431, 0, 0, W, 100, "main_title" + suffix + ".bmp");

  // Header, first row: title-bar buttons, themes and account links at the right, keeping their
  // distance to the right edge when the window grows (x counts from that edge); the scan notice
  // after the logo. The window places its controls again at every size change.
  b.Picture(1016, 34, 7, "exit.bmp", kRight);
  b.Picture(1024, 60, 7, "minimize.bmp", kRight);
  b.Picture(1521, 86, 7, "menu.bmp", kRight);
  b.Picture(1435, 114, 10, "theme_purple.bmp", kRight);
  b.Picture(1434, 134, 10, "theme_orange.bmp", kRight);
  b.Picture(1433, 154, 10, "theme_blue.bmp", kRight);
  b.Rect(1412, 198, 8, 36, 20, kRight);
  b.Rect(1169, 236, 8, 36, 20, kRight);
  b.Picture(1162, 124, 10, "scanning.gif");
  b.Rect(1018, 146, 8, 250, 20);
  b.Rect(1164, 400, 6, 56, 24);

  // Header, second row: cover, transport, song caption and progress from the left; the playing
  // state, rating and modes in a block at the right edge.
  b.Scaled(1091, 16, 38, 56, 56, "logo.bmp");
  b.Picture(1004, 84, 50, "prev.bmp");
  b.Picture(1002, 120, 42, "play.bmp");
  b.Picture(1005, 172, 50, "next.bmp");
  const int side = 250;  // the block's left edge, from the right edge
  const int progressWidth = Image("progress" + suffix + "_back.bmp").width;
  b.Rect(1008, 220, 38, W - side - 220 - 140, 30);
  b.Rect(1513, side + 136, 44, 130, 20, kRight);
  b.Rect(1027, 220, 72, 44, 18);
  b.Slider(1017, 266, 74, "progress" + suffix);
  b.Rect(1028, 266 + progressWidth + 6, 72, 48, 18);
  for (int i = 0; i < 5; ++i) b.Picture(1436 + i, side - 18 * i, 46, "star.bmp", kRight);
  b.Picture(1443, side - 100, 44, "like.bmp", kRight);
  b.Picture(1432, side - 136, 42, "lyrics_toggle.bmp", kRight);
  b.Picture(1165, side - 170, 42, "picture_mode.bmp", kRight);
  b.Picture(1025, side, 70, "mode_loop.bmp", kRight);
  b.Picture(1026, side - 24, 70, "mode_shuffle.bmp", kRight);
  b.Picture(1512, side - 48, 70, "mode_single.bmp", kRight);
  b.Picture(1442, side - 84, 70, "volume_down.bmp", kRight);
  b.Slider(1031, side - 106, 73, "volume", kRight);
  b.Picture(1441, side - 190, 70, "volume_up.bmp", kRight);

  // Search row: kind, menu, text and search inside one field; the loading animation after it;
  // the advertisement at the right.
  b.Picture(1068, 16, 108, "search_mode.bmp");
  b.Picture(1029, 38, 108, "search_kind.bmp");
  b.Rect(1014, 54, 108, 160, 20);
  b.Picture(1030, 216, 108, "search.bmp");
  b.Picture(1163, 256, 110, "loading.gif");
  b.Rect(1257, 480, 103, 468, 30, kRight);

  // Content: the splitter area with the tree on the left and the list or page beside it; the
  // window stretches it by as much as it is larger than entry 102.
  const int top = 140, height = H - top - 6;
  b.Rect(1010, 6, top, W - 12, height);
  b.Scaled(1067, 6, top, 150, height, "tree_header.bmp");
  b.Rect(1001, 160, top, W - 166, height);
  b.Rect(1260, 160, top, W - 166, height);
  return b.Done();
}

LayoutWindow ListInfoBar() {
  WindowBuilder b(131);
  b.NineSlice(131, "listinfo_bg.bmp", 8, 8);
  b.Picture(1035, 10, 10, "list_refresh.bmp");
  b.Picture(1036, 10, 10, "list_add.bmp");
  b.Picture(1037, 92, 10, "list_remove.bmp");
  return b.Done();
}

LayoutWindow LyricsPanel() {
  WindowBuilder b(153);
  b.NineSlice(153, "lyric_bg.bmp", 8, 8);
  return b.Done();
}

LayoutWindow PictureWindow() {
  WindowBuilder b(132);
  b.Background(132, "view_bg.bmp");
  b.Picture(2195, 34, 6, "exit.bmp", 1);
  b.Picture(2256, 60, 6, "minimize.bmp", 1);
  b.Picture(2194, 86, 6, "view_main.bmp", 1);
  b.Picture(2196, 112, 6, "view_compact.bmp", 1);
  b.Scaled(1166, 177, 44, 240, 240, "viewmodepic.bmp");
  b.Picture(2189, 40, 294, "view_title.bmp");
  b.Slider(2447, 24, 420, "view_progress");
  b.Rect(2188, 512, 418, 58, 18);
  b.Picture(2450, 24, 458, "mode_loop.bmp");
  b.Picture(2451, 48, 458, "mode_shuffle.bmp");
  b.Picture(2452, 72, 458, "mode_single.bmp");
  b.Picture(2449, 104, 458, "like.bmp");
  b.Picture(2191, 227, 452, "prev.bmp");
  b.Picture(2190, 273, 444, "play.bmp");
  b.Picture(2192, 335, 452, "next.bmp");
  b.Picture(2446, 444, 458, "volume_down.bmp");
  b.Slider(2448, 466, 461, "volume");
  b.Picture(2445, 550, 458, "volume_up.bmp");
  return b.Done();
}

LayoutWindow CompactBar() {
  WindowBuilder b(162);
  b.NineSlice(162, "mini_bg.bmp", 20, 20);
  b.Picture(1190, 8, 7, "mini_play.bmp");
  b.Picture(1191, 44, 14, "mini_prev.bmp");
  b.Picture(1192, 64, 14, "mini_next.bmp");
  b.Picture(1189, 90, 4, "mini_title.bmp");
  b.Slider(1447, 90, 28, "mini_progress");
  b.Rect(1188, 316, 15, 44, 16);
  b.Picture(1446, 366, 15, "mini_volume_down.bmp");
  b.Slider(1448, 384, 17, "mini_volume");
  b.Picture(1445, 442, 15, "mini_volume_up.bmp");
  b.Picture(1450, 466, 4, "mini_mode_loop.bmp");
  b.Picture(1451, 486, 4, "mini_mode_shuffle.bmp");
  b.Picture(1452, 506, 4, "mini_mode_single.bmp");
  b.Picture(1449, 526, 4, "mini_like.bmp");
  b.Picture(1196, 466, 24, "mini_picture.bmp");
  b.Picture(1194, 486, 24, "mini_main.bmp");
  b.Picture(1256, 506, 24, "mini_minimize.bmp");
  b.Picture(1195, 526, 24, "mini_exit.bmp");
  return b.Done();
}

LayoutWindow LyricsToolbar() {
  WindowBuilder b(163);
  b.NineSlice(163, "lrcbar_bg.bmp", 12, 8);
  for (int i = 0; i < 4; ++i) b.Picture(1197 + i, 6 + 22 * i, 3, "lrc_scheme" + std::to_string(i) + ".bmp");
  b.Rect(1202, 96, 2, 148, 20);
  b.Picture(1201, 24, 3, "lrc_close.bmp", 1);
  return b.Done();
}

LayoutWindow LoginDialog() {
  WindowBuilder b(170);
  b.Rect(1259, 0, 28, kLoginDialogSize.width(), kLoginDialogSize.height() - 40);
  return b.Done();
}

LayoutPlan Plan(int W, int H, bool small) {
  return LayoutPlan{{MainWindow(W, H, small), ListInfoBar(), LyricsPanel(), PictureWindow(), CompactBar(),
                     LyricsToolbar(), LoginDialog()}};
}

}  // namespace

const LayoutEntry* LayoutPlan::Find(int id) const {
  for (const LayoutWindow& window : windows)
    for (const LayoutEntry& entry : window.entries)
      if (entry.id == id) return &entry;
  return nullptr;
}

bool LayoutPlan::Shows(const std::string& name) const {
  for (const LayoutWindow& window : windows)
    for (const LayoutEntry& entry : window.entries)
      if (entry.name == name && entry.id != window.id) return true;
  return false;
}

LayoutPlan NormalLayout() {
  const SkinImage& bg = Image("main_bg.bmp");
  return Plan(bg.width, bg.height, false);
}

LayoutPlan SmallLayout() {
  const SkinImage& bg = Image("main_bg_small.bmp");
  return Plan(bg.width, bg.height, true);
}

QRect PlaceEntry(const LayoutEntry& e, QSize parent) {
  int left = e.x, top = e.y;
  switch (e.aligntype) {
    case 1: left = parent.width() - e.x; break;
    case 2: top = parent.height() - e.y; break;
    case 3: left = parent.width() - e.x; top = parent.height() - e.y; break;
    case 4: left = parent.width() * e.x / 100; break;
    case 5: top = parent.height() * e.y / 100; break;
    default: break;
  }
  return QRect(left, top, e.width, e.height);
}

std::string LayoutXml(const LayoutPlan& plan, const char* description) {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
      << "<!-- " << description << " Made by tools/skingen; edit the generator, not this file. -->\n"
      << "<skin>\n";
  for (const LayoutWindow& window : plan.windows) {
    xml << "  <wnd id=\"" << window.id << "\">\n";
    for (const LayoutEntry& e : window.entries) {
      xml << "    <ctrl id=\"" << e.id << "\" x=\"" << e.x << "\" y=\"" << e.y << "\" width=\"" << e.width
          << "\" height=\"" << e.height << "\" aligntype=\"" << e.aligntype << "\" name=\"" << e.name << "\"/>\n";
    }
    xml << "  </wnd>\n";
  }
  xml << "</skin>\n";
  return xml.str();
}

}  // namespace skin
