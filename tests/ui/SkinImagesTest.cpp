// Every picture of the kit is on disk in the format, size, frame count and key colours the
// image table gives, and the pictures the player loads by a fixed name fit the controls that
// draw them.

#include "KitFiles.h"
#include "tools/skingen/SkinImageTable.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace skin {
void PrintTo(const SkinImage& image, std::ostream* os) { *os << image.name; }
}  // namespace skin

namespace {

using skin::kMagenta;
using skin::kWhite;
using skin::kWindowKey;
using skin::Key;
using skin::Layout;
using skin::SkinImage;

QString Path(std::string_view name) { return kit::SkinFolder() + QString::fromUtf8(name.data(), qsizetype(name.size())); }

class KitImage : public ::testing::TestWithParam<SkinImage> {};

TEST_P(KitImage, FileMatchesTheTable) {
  const SkinImage& t = GetParam();
  if (t.format == skin::Format::Gif) {
    QImageReader reader(Path(t.name));
    ASSERT_TRUE(reader.canRead()) << t.name;
    EXPECT_EQ(reader.format(), "gif");
    EXPECT_EQ(reader.imageCount(), t.frames);
    EXPECT_EQ(reader.size(), QSize(t.width, t.height));
    EXPECT_NE(reader.nextImageDelay(), 0);
    return;
  }
  const kit::BmpHeader h = kit::ReadBmpHeader(Path(t.name));
  ASSERT_TRUE(h.valid) << t.name;
  EXPECT_EQ(h.bitsPerPixel, 24) << t.name;
  EXPECT_EQ(h.compression, 0) << t.name;  // BI_RGB
  EXPECT_EQ(h.width, t.width * t.frames) << t.name;
  EXPECT_EQ(h.height, t.height) << t.name;
}

TEST_P(KitImage, KeyColourLiesOutsideTheShape) {
  const SkinImage& t = GetParam();
  if (t.format != skin::Format::Bmp24 || t.key == Key::None) return;
  const QImage image = kit::LoadPicture(std::string(t.name));
  ASSERT_FALSE(image.isNull()) << t.name;
  const unsigned key = t.key == Key::Magenta ? kMagenta : t.key == Key::White ? kWhite : kWindowKey;
  // The frames that carry the key: a button's mask frame, every tile of a strip, or the picture.
  std::vector<int> frames;
  if (t.layout == Layout::ButtonStrip) frames = {t.frames - 1};
  else for (int f = 0; f < t.frames; ++f) frames.push_back(f);
  for (int f : frames) {
    const int left = f * t.width;
    EXPECT_EQ(kit::Rgb(image, left, 0), key) << t.name << " frame " << f << ": corner";
    int shown = 0;
    for (int y = 0; y < t.height; ++y)
      for (int x = left; x < left + t.width; ++x) shown += kit::Rgb(image, x, y) != key;
    EXPECT_GT(shown, t.width * t.height / 20) << t.name << " frame " << f << ": hardly anything outside the key";
  }
  // Pure white in a thumb would vanish; the window key inside a window would punch a hole.
  if (t.key == Key::White || t.key == Key::Window) {
    int inside = 0;
    for (int x = t.width / 4; x < t.width * 3 / 4; ++x)
      if (kit::Rgb(image, x, t.height / 2) == key) ++inside;
    EXPECT_EQ(inside, 0) << t.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Kit, KitImage, ::testing::ValuesIn(skin::kSkinImages),
                         [](const ::testing::TestParamInfo<SkinImage>& info) {
                           std::string name(info.param.name);
                           for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Pictures the player loads by a name of its own, not through the layout.
TEST(KitFixedNames, FitTheirControls) {
  // Tree icon strip: 16 x 16 icons; 0, 1 the arrows, 3 the group button, 4 the new lists' icon.
  const kit::BmpHeader tree = kit::ReadBmpHeader(Path("treeimage.bmp"));
  EXPECT_EQ(tree.height, 16);
  EXPECT_EQ(tree.width % 16, 0);
  EXPECT_GE(tree.width / 16, 5);
  // Collapse tab of the splitter: a two-state strip of 8 x 70 frames.
  const kit::BmpHeader tab = kit::ReadBmpHeader(Path("slider_side.bmp"));
  EXPECT_EQ(tab.width, 9 * 8);
  EXPECT_EQ(tab.height, 70);
  for (const char* theme : {"blue", "orange", "purple"}) {
    // Song list icons: 20 x 20 tiles, 6 per action column for four columns; stars 13 x 13, 8 tiles.
    const kit::BmpHeader order = kit::ReadBmpHeader(Path(std::string("order_") + theme + ".bmp"));
    EXPECT_EQ(order.height, 20) << theme;
    EXPECT_GE(order.width, 24 * 20) << theme;
    const kit::BmpHeader stars = kit::ReadBmpHeader(Path(std::string("order_star_") + theme + ".bmp"));
    EXPECT_EQ(stars.height, 13) << theme;
    EXPECT_GE(stars.width, 8 * 13) << theme;
  }
  const kit::BmpHeader tabs = kit::ReadBmpHeader(Path("settingicon.bmp"));
  EXPECT_EQ(tabs.height, 16);
  EXPECT_EQ(tabs.width % 16, 0);
  // The first-run dialog (217 x 230 dialog units) paints it at (3, 3) above its text at y 133 units.
  const kit::BmpHeader welcome = kit::ReadBmpHeader(Path("Welcome.bmp"));
  EXPECT_LE(welcome.width, 325 - 6);
  EXPECT_LE(welcome.height, 216 - 3);
  for (const char* name : {"logo.bmp", "viewmodepic.bmp"}) EXPECT_TRUE(kit::ReadBmpHeader(Path(name)).valid) << name;
}

// The song list fills each icon and star cell with the row's colour, so every tile is drawn on
// it: the blue strips on the skin file's row colours (COLOR_MENUBAR odd, COLOR_MENU even,
// COLOR_BTNSHADOW playing), every strip's focus tiles on the list's fixed focus colour of its theme.
TEST(KitSongListIcons, TilesSitOnTheirRowColours) {
  const auto colours = kit::SkinSystemColours();
  ASSERT_EQ(colours.size(), 31u);
  const unsigned menu = colours[4].second, btnShadow = colours[16].second, menuBar = colours[30].second;
  const QImage order = kit::LoadPicture("order_blue.bmp"), stars = kit::LoadPicture("order_star_blue.bmp");
  ASSERT_FALSE(order.isNull());
  ASSERT_FALSE(stars.isNull());
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(kit::Rgb(order, (6 * column + 0) * 20, 0), menuBar);
    EXPECT_EQ(kit::Rgb(order, (6 * column + 2) * 20, 0), btnShadow);
    EXPECT_EQ(kit::Rgb(order, (6 * column + 3) * 20, 0), menu);
  }
  EXPECT_EQ(kit::Rgb(stars, 0, 0), menuBar);
  EXPECT_EQ(kit::Rgb(stars, 2 * 13, 0), menu);
  EXPECT_EQ(kit::Rgb(stars, 6 * 13, 0), btnShadow);
  const std::pair<const char*, unsigned> focus[] = {{"blue", 0x3366FF}, {"orange", 0xFCE132}, {"purple", 0xFE32BD}};
  for (auto [theme, colour] : focus) {
    const QImage o = kit::LoadPicture(std::string("order_") + theme + ".bmp");
    const QImage s = kit::LoadPicture(std::string("order_star_") + theme + ".bmp");
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(kit::Rgb(o, (6 * column + 1) * 20, 0), colour) << theme;
      EXPECT_EQ(kit::Rgb(o, (6 * column + 4) * 20, 0), colour) << theme;
    }
    EXPECT_EQ(kit::Rgb(s, 4 * 13, 0), colour) << theme;
    EXPECT_EQ(kit::Rgb(s, 5 * 13, 0), colour) << theme;
  }
}

}  // namespace
