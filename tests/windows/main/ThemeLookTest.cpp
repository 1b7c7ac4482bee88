// The colour themes as the user sees them: every skin picture of the main window, the picture
// window and the compact bar in the theme's colour, and one look for a theme whether the player
// started in it or switched to it.

#include "MainWindowFixture.h"

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/SSplitter.h"
#include "ui/VTSkinEngine.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/WndDirectUI.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

#include <QImage>
#include <QWidget>

namespace {

QImage Picture(CWnd& window) { return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels of the blue the skin art is drawn in: strong colours with a hue between cyan and blue.
int BlueArtPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.hsvSaturation() >= 90 && c.value() >= 80 && c.hsvHue() >= 170 && c.hsvHue() <= 250) ++count;
    }
  return count;
}

class ThemeLookTest : public MainWindowTest {
 protected:
  // A start as the user's last session left it: "ColorConfig", then the theme last chosen;
  // two songs in the local list, the first one rated.
  void StartIn(int colorConfig, int skin) {
    CVTSkinEngine::GetInstance()->ResetTheme();  // as in a new process
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_nColorConfig = colorConfig;
    conf->m_nSkin = skin;
    StartPlayer();
    ++m_starts;  // each start files songs of its own
    IMedia* rated = AddSong(QStringLiteral("rated%1").arg(m_starts));
    ASSERT_NE(rated, nullptr);
    rated->GetRecord()->Default2 = 3;
    ASSERT_NE(AddSong(QStringLiteral("plain%1").arg(m_starts)), nullptr);
    Main().m_pSongList->Invalidate();
  }
  void SwitchTo(int theme) {
    CVelotuneDlg& main = Main();
    main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdThemeBlue + static_cast<UINT>(theme), 0);
    ASSERT_TRUE(PumpUntil([&] { return main.IsWindowVisible() != FALSE; }, 10000));
    ASSERT_EQ(CVTSkinEngine::GetInstance()->GetThemeIndex(), theme);
  }
  // The windows holding skin pictures, by name.
  std::vector<std::pair<const char*, CWnd*>> SkinnedWindows() const {
    CVelotuneDlg& main = Main();
    CViewDlg& picture = Views().Picture();
    CViewMiniDlg& compact = *picture.m_pMiniDlg;
    return {{"tree", main.m_wndTree.get()},
            {"song list", main.m_pSongList.get()},
            {"progress", main.m_sliderProgress.get()},
            {"volume", main.m_sliderVolume.get()},
            {"picture progress", picture.m_pProgress.get()},
            {"picture volume", picture.m_pVolume.get()},
            {"compact progress", compact.m_pProgress.get()},
            {"compact volume", compact.m_pVolume.get()}};
  }

  int m_starts = 0;
};

TEST_F(ThemeLookTest, OrangeAndPurpleLeaveNoSkinPictureBlue) {
  struct Case {
    int colorConfig, skin, switchTo, theme;
  };
  // A start in the theme, a start that applies the last chosen theme, and a switch.
  const Case cases[] = {{0, 0, -1, 0}, {1, 1, -1, 1}, {0, 1, -1, 1}, {0, 0, 1, 1},
                        {2, 2, -1, 2}, {0, 2, -1, 2}, {0, 0, 2, 2}, {0, 1, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ColorConfig " << c.colorConfig << ", skin " << c.skin << ", switch to "
                                    << c.switchTo);
    StartIn(c.colorConfig, c.skin);
    if (c.switchTo >= 0) SwitchTo(c.switchTo);
    ASSERT_EQ(CVTSkinEngine::GetInstance()->GetThemeIndex(), c.theme);
    for (const auto& [name, window] : SkinnedWindows()) {
      ASSERT_NE(window, nullptr) << name;
      const int blue = BlueArtPixels(Picture(*window));
      if (c.theme == 0) EXPECT_GT(blue, 0) << name << ": the art itself is blue";
      else EXPECT_EQ(blue, 0) << name;
    }
    StopPlayer();
  }
}

TEST_F(ThemeLookTest, TreeEntriesShowIconsOfTheirOwnNotTheStripsArrows) {
  StartIn(0, 0);
  CWndDirectUI& tree = *Main().m_wndTree;
  int items = 0;
  for (int g = 0; g < tree.GetGroupCount(); ++g)
    for (const auto& item : tree.GetGroup(g)->Items()) {
      ++items;
      const int icon = item->GetIconIndex();
      // 0 and 1 are the arrows of items with sub-items, 3 the group header's button.
      EXPECT_TRUE(icon != CWndDirectUI::kIconCollapsed && icon != CWndDirectUI::kIconExpanded &&
                  icon != CWndDirectUI::kIconHeaderButton)
          << qPrintable(item->GetName()) << " shows picture " << icon;
    }
  EXPECT_GE(items, 10);
}

TEST_F(ThemeLookTest, AStartInAThemeShowsWhatASwitchToItShows) {
  struct Look {
    QImage tree;
    std::vector<int> columns;
    int listWidth = 0;
    std::vector<COLORREF> bars;
  };
  auto look = [this] {
    CVelotuneDlg& main = Main();
    Look l;
    l.tree = Picture(*main.m_wndTree);
    for (int column = 0; column <= CEditList::kFillerColumn; ++column)
      l.columns.push_back(main.m_pSongList->GetColumnWidth(column));
    CRect client;
    main.m_pSongList->GetClientRect(&client);
    l.listWidth = client.Width();
    for (CSSplitter* bar : {main.m_splitMain.get(), main.m_splitRight.get(), main.m_splitList.get()})
      l.bars.push_back(bar->GetBarColor());
    return l;
  };
  for (int theme : {0, 1, 2}) {
    SCOPED_TRACE(theme);
    StartIn(theme, theme);
    const Look started = look();
    StopPlayer();
    StartIn(0, theme);
    const Look applied = look();
    StopPlayer();
    StartIn(0, (theme + 1) % 3);
    SwitchTo(theme);
    const Look switched = look();
    StopPlayer();

    for (const Look* other : {&applied, &switched}) {
      EXPECT_TRUE(other->tree == started.tree) << "the tree differs";
      EXPECT_EQ(other->columns, started.columns);
      EXPECT_EQ(other->bars, started.bars);
    }
    // The local list's columns: title, artist, album and stars, the filler up to the edge.
    const std::vector<int> local{0, 160, 120, 120, 0, 0, 0, 0, 100, started.listWidth - 500};
    EXPECT_EQ(started.columns, local);
    EXPECT_NE(started.bars[0], CSSplitter::kDefaultBarColor);
  }
}

}  // namespace
