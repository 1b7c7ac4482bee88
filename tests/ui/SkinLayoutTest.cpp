// The four layout files parse the way the layout table reads them, hold an entry for every
// window and control the player places through them, and every picture an entry names fits
// the control that draws it (frames of a hover button, a slider's channel and thumb, nine-part
// and 1:1 backgrounds), with the controls inside their windows and clear of each other.

#include "KitFiles.h"

#include <QRect>
#include <gtest/gtest.h>
#include <set>

namespace {

using kit::Ctrl;

// Hover buttons, by their number of states.
const std::set<int> kOneStateButtons = {1016, 1024, 1521, 1004, 1005, 1165, 1433, 1434, 1435, 1441, 1442, 1029, 1030,
                                        1035, 1036, 1037, 2191, 2192, 2194, 2195, 2196, 2256, 2445, 2446,
                                        1191, 1192, 1194, 1195, 1196, 1256, 1445, 1446, 1201};
const std::set<int> kTwoStateButtons = {1002, 1025, 1026, 1512, 1432, 1436, 1437, 1438, 1439, 1440, 1443, 1068,
                                        2190, 2449, 2450, 2451, 2452, 1190, 1449, 1450, 1451, 1452,
                                        1197, 1198, 1199, 1200};
// Sliders, with and without the buffer picture.
const std::set<int> kBufferedSliders = {1017, 2447, 1447};
const std::set<int> kPlainSliders = {1031, 2448, 1448};
// Skinned dialogs with nine-part backgrounds; windows with 1:1 backgrounds.
const std::set<int> kNineSliceDialogs = {131, 153, 162, 163};
const std::set<int> kPlainBackgrounds = {102, 132};
// Controls placed by their rectangle only.
const std::set<int> kRectangles = {1169, 1412, 1014, 1001, 1260, 1257, 1164, 1010, 1008, 1018, 1027, 1028, 1513,
                                   2188, 1188, 1202, 1259};
// Controls that draw the entry's picture as it is: cover views, marquees, animations, tree header, title band.
const std::set<int> kPictures = {1091, 1166, 2189, 1189, 1162, 1163, 1067, 1431};

std::set<int> RequiredIds() {
  std::set<int> ids;
  for (const std::set<int>* group : {&kOneStateButtons, &kTwoStateButtons, &kBufferedSliders, &kPlainSliders,
                                     &kNineSliceDialogs, &kPlainBackgrounds, &kRectangles, &kPictures})
    ids.insert(group->begin(), group->end());
  return ids;
}

QRect Place(const Ctrl& c, QSize parent) {
  int left = c.x, top = c.y;
  if (c.aligntype == 1 || c.aligntype == 3) left = parent.width() - c.x;
  if (c.aligntype == 2 || c.aligntype == 3) top = parent.height() - c.y;
  if (c.aligntype == 4) left = parent.width() * c.x / 100;
  if (c.aligntype == 5) top = parent.height() * c.y / 100;
  return QRect(left, top, c.width, c.height);
}

kit::BmpHeader Header(const std::string& name) { return kit::ReadBmpHeader(kit::SkinFolder() + QString::fromStdString(name)); }

class LayoutFileTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    layout = kit::LoadLayout(GetParam());
    ASSERT_TRUE(layout.parsed) << GetParam();
  }
  const Ctrl& Entry(int id) { return layout.byId.at(id); }
  kit::LayoutFile layout;
};

TEST_P(LayoutFileTest, HoldsEveryPlacedIdOnce) {
  EXPECT_TRUE(layout.missingAttributes.empty()) << layout.missingAttributes.front();
  EXPECT_EQ(layout.ctrls.size(), layout.byId.size()) << "an id appears twice";
  for (const Ctrl& c : layout.ctrls) {
    EXPECT_GE(c.aligntype, 0) << c.id;
    EXPECT_LE(c.aligntype, 5) << c.id;
    EXPECT_GT(c.width, 0) << c.id;
    EXPECT_GT(c.height, 0) << c.id;
  }
  for (int id : RequiredIds()) EXPECT_TRUE(layout.byId.count(id)) << "no entry for " << id;
}

TEST_P(LayoutFileTest, HoverButtonsShowStripsOfTheirSize) {
  for (int id : RequiredIds()) {
    const bool twoState = kTwoStateButtons.count(id);
    if (!twoState && !kOneStateButtons.count(id)) continue;
    const Ctrl& c = Entry(id);
    const kit::BmpHeader h = Header(c.name);
    ASSERT_TRUE(h.valid) << id << " " << c.name;
    // The button takes the size of one frame: a ninth or a fifth of the strip.
    EXPECT_EQ(h.width, c.width * (twoState ? 9 : 5)) << id << " " << c.name;
    EXPECT_EQ(h.height, c.height) << id << " " << c.name;
  }
}

TEST_P(LayoutFileTest, SlidersHaveChannelThumbAndBuffer) {
  for (int id : RequiredIds()) {
    const bool buffered = kBufferedSliders.count(id);
    if (!buffered && !kPlainSliders.count(id)) continue;
    const Ctrl& c = Entry(id);
    const kit::BmpHeader back = Header(c.name + "_back.bmp"), active = Header(c.name + "_active.bmp");
    const kit::BmpHeader thumb = Header(c.name + "_thumb.bmp");
    ASSERT_TRUE(back.valid && active.valid && thumb.valid) << id << " " << c.name;
    // The slider window takes the channel's size; the thumb strip has three frames no taller than it.
    EXPECT_EQ(QSize(back.width, back.height), QSize(c.width, c.height)) << id;
    EXPECT_EQ(QSize(active.width, active.height), QSize(back.width, back.height)) << id;
    EXPECT_EQ(thumb.width % 3, 0) << id;
    EXPECT_LE(thumb.height, back.height) << id;
    EXPECT_LT(thumb.width / 3, back.width / 4) << id;
    if (buffered) {
      const kit::BmpHeader buffer = Header(c.name + "_buffer.bmp");
      ASSERT_TRUE(buffer.valid) << id;
      EXPECT_EQ(QSize(buffer.width, buffer.height), QSize(back.width, back.height)) << id;
    }
  }
}

TEST_P(LayoutFileTest, BackgroundsAndPicturesExistAtTheirSizes) {
  for (int id : kNineSliceDialogs) {
    const Ctrl& c = Entry(id);
    const kit::BmpHeader h = Header(c.name);
    ASSERT_TRUE(h.valid) << id;
    // width and height are the picture's size; x and y its corners, each leaving the 5-pixel band.
    EXPECT_EQ(QSize(h.width, h.height), QSize(c.width, c.height)) << id;
    EXPECT_LE(c.x + 5, c.width) << id;
    EXPECT_LE(c.y + 5, c.height) << id;
  }
  for (int id : kPlainBackgrounds) {
    const Ctrl& c = Entry(id);
    const kit::BmpHeader h = Header(c.name);
    ASSERT_TRUE(h.valid) << id;
    // x and y give the size of the 1:1 copy.
    EXPECT_EQ(QSize(h.width, h.height), QSize(c.x, c.y)) << id;
  }
  EXPECT_EQ(QSize(Entry(102).width, Entry(102).height), QSize(Entry(102).x, Entry(102).y));
  for (int id : kPictures) {
    const Ctrl& c = Entry(id);
    const QString path = kit::SkinFolder() + QString::fromStdString(c.name);
    EXPECT_FALSE(QImage(path).isNull()) << id << " " << c.name;
  }
  // The tree lays out its group headers 21 pixels high; the header picture has that height.
  EXPECT_EQ(Header(Entry(1067).name).height, 21);
}

// Controls lie inside their window and do not cover each other (alternatives that share a
// place, such as the song list and the page view, are containers and not checked).
// The main window also at a larger size (maximised on a large screen), where its controls
// anchored to the right edge have moved away from those anchored to the left.
TEST_P(LayoutFileTest, ControlsFitTheirWindowsWithoutOverlap) {
  const std::set<int> containers = {102, 132, 162, 1431, 1010, 1067, 1001, 1260};
  const QSize mainSize(Entry(102).width, Entry(102).height);
  for (auto [window, size] : {std::pair{102, mainSize}, std::pair{102, mainSize + QSize(700, 400)},
                              std::pair{132, QSize(Entry(132).width, Entry(132).height)},
                              std::pair{162, QSize(Entry(162).width, Entry(162).height)}}) {
    std::vector<const Ctrl*> controls;
    for (const Ctrl& c : layout.ctrls)
      if (c.wndId == window && !containers.count(c.id)) controls.push_back(&c);
    for (const Ctrl* c : controls)
      EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(Place(*c, size))) << c->id << " outside " << window << " at " << size.width();
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Place(*controls[i], size).intersects(Place(*controls[j], size)))
            << controls[i]->id << " overlaps " << controls[j]->id << " at " << size.width();
  }
  for (int id : {1067, 1001, 1260}) EXPECT_TRUE(Place(Entry(1010), {}).contains(Place(Entry(id), {}))) << id;
}

// The compact bar places its controls while it still has its dialog template's size and only
// then takes the size of its entry, so an anchor to the right or bottom edge would measure
// from the wrong edge. The main window places its controls again at every size change: its
// title-bar buttons keep their distance to the right edge.
TEST_P(LayoutFileTest, AnchorsFollowHowEachWindowPlacesItsControls) {
  for (const Ctrl& c : layout.ctrls) {
    if (c.wndId == 162) {
      EXPECT_EQ(c.aligntype, 0) << c.id;
    }
  }
  for (int id : {1016, 1024, 1521}) EXPECT_EQ(Entry(id).aligntype, 1) << id;
  for (int id : {1010, 1014, 1091, 1431}) EXPECT_EQ(Entry(id).aligntype, 0) << id;
}

// The main window's background and title band stretch only the 5-pixel bands through their
// middle: each band is even along the stretch, so no art is smeared at any size.
TEST_P(LayoutFileTest, MainPicturesStretchOnlyEvenMiddleBands) {
  for (int id : {102, 1431}) {
    const QImage picture = kit::LoadPicture(Entry(id).name);
    ASSERT_FALSE(picture.isNull()) << Entry(id).name;
    const int x = (picture.width() - 5) / 2, y = (picture.height() - 5) / 2;
    for (int row = 0; row < picture.height(); ++row)
      for (int col = x + 1; col < x + 5; ++col)
        ASSERT_EQ(kit::Rgb(picture, col, row), kit::Rgb(picture, x, row)) << Entry(id).name << " row " << row;
    if (id == 1431) continue;  // the band widens only
    for (int col = 0; col < picture.width(); ++col)
      for (int row = y + 1; row < y + 5; ++row)
        ASSERT_EQ(kit::Rgb(picture, col, row), kit::Rgb(picture, col, y)) << Entry(id).name << " column " << col;
  }
}

INSTANTIATE_TEST_SUITE_P(Kit, LayoutFileTest,
                         ::testing::Values("pos.xml", "pos_win7.xml", "pos_small.xml", "pos_win7_small.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) if (c == '.') c = '_';
                           return name;
                         });

// The main window fits the screens each layout is chosen for: taller than 733 pixels for the
// normal files (a 1024 x 768 screen less a task bar), at most 733 for the small ones (down to
// 1024 x 600).
TEST(LayoutScreens, MainWindowFitsItsScreens) {
  for (auto [file, screen] : {std::pair{"pos.xml", QSize(1024, 728)}, std::pair{"pos_win7.xml", QSize(1024, 728)},
                              std::pair{"pos_small.xml", QSize(1024, 560)}, std::pair{"pos_win7_small.xml", QSize(1024, 560)}}) {
    const kit::LayoutFile layout = kit::LoadLayout(file);
    ASSERT_TRUE(layout.byId.count(102)) << file;
    const Ctrl& main = layout.byId.at(102);
    EXPECT_LE(main.width, screen.width()) << file;
    EXPECT_LE(main.height, screen.height()) << file;
  }
  EXPECT_GT(kit::LoadLayout("pos.xml").byId.at(102).height, kit::LoadLayout("pos_small.xml").byId.at(102).height);
}

}  // namespace
