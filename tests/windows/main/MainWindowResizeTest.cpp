// The main window beyond the size its layout is drawn for: made larger, maximised and restored,
// its controls keep their distances to the edges they are anchored to, the content area (tree,
// song list, list-info bar) takes what the window gained, and the skin covers the whole window.

#include "MainWindowFixture.h"

#include "ui/AutoEdit.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/SSplitter.h"
#include "ui/SkinPosManage.h"
#include "ui/WndDirectUI.h"
#include "windows/ListInfoWnd.h"
#include "windows/LyricDlg.h"
#include "windows/VelotuneDlg.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <string>

namespace {

// A control's rectangle in the main window's client area.
CRect PlaceIn(CVelotuneDlg& main, CWnd& control) {
  CRect rect;
  control.GetWindowRect(&rect);
  main.ScreenToClient(&rect);
  return rect;
}

std::string Text(const CRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

CSize ClientSize(CVelotuneDlg& main) {
  CRect client;
  main.GetClientRect(&client);
  return client.Size();
}

using MainWindowResizeTest = MainWindowTest;

TEST_F(MainWindowResizeTest, ContentsFollowEverySizeUpToMaximised) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  ASSERT_NE(AddSong(QStringLiteral("one")), nullptr);  // the local list, with the list-info bar under it
  ASSERT_TRUE(main.m_pListInfoWnd->IsWindowVisible());
  const SkinPosEntry* layout = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(CVelotuneDlg::IDD));
  ASSERT_NE(layout, nullptr);
  const CSize layoutSize(layout->width, layout->height);
  ASSERT_EQ(ClientSize(main), layoutSize);

  // Which edges of each control follow the window's edge on their side (left, top, right,
  // bottom), as the window shows them at the layout's size; the others keep their place.
  struct Watched {
    const char* name;
    CWnd* control;
    int left, top, right, bottom;
    CRect atLayoutSize;
  };
  std::vector<Watched> watched = {
      {"search box", main.m_editSearch.get(), 0, 0, 0, 0, {}},   {"exit", main.m_btnExit.get(), 1, 0, 1, 0, {}},
      {"minimise", main.m_btnMinimize.get(), 1, 0, 1, 0, {}},    {"like", main.m_btnLike.get(), 1, 0, 1, 0, {}},
      {"tree", main.m_wndTree.get(), 0, 0, 0, 1, {}},            {"song list", main.m_pSongList.get(), 0, 0, 1, 1, {}},
      {"list-info bar", main.m_pListInfoWnd.get(), 0, 1, 1, 1, {}}};
  for (Watched& w : watched) w.atLayoutSize = PlaceIn(main, *w.control);

  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  ASSERT_GT(screen.width(), 1300) << "the suite's screen";
  const struct {
    const char* step;
    std::function<void()> act;
    CSize expected;
  } steps[] = {
      {"larger", [&] { main.SetWindowPos(nullptr, 0, 0, 1300, 900, SWP_NOMOVE | SWP_NOZORDER); }, CSize(1300, 900)},
      {"maximised", [&] { main.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, CSize(screen.width(), screen.height())},
      {"restored", [&] { main.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); }, CSize(1300, 900)},
      {"layout size", [&] { main.SetWindowPos(nullptr, 0, 0, layoutSize.cx, layoutSize.cy, SWP_NOMOVE | SWP_NOZORDER); },
       layoutSize},
  };
  for (const auto& step : steps) {
    step.act();
    ASSERT_TRUE(PumpUntil([&] { return ClientSize(main) == step.expected; }, 10000))
        << step.step << ": " << ClientSize(main).cx << " x " << ClientSize(main).cy;
    PumpPending();
    const CSize client = ClientSize(main);
    const CSize gain(client.cx - layoutSize.cx, client.cy - layoutSize.cy);
    for (const Watched& w : watched) {
      const CRect& was = w.atLayoutSize;
      const CRect expected(was.left + w.left * gain.cx, was.top + w.top * gain.cy, was.right + w.right * gain.cx,
                           was.bottom + w.bottom * gain.cy);
      const CRect now = PlaceIn(main, *w.control);
      EXPECT_TRUE(now == expected) << step.step << ": " << w.name << " at " << Text(now) << ", not " << Text(expected);
    }

    // No see-through margin: the skin is drawn up to the right and bottom edges.
    const QImage shot = main.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(client.cx, client.cy)) << step.step;
    const QRgb key = qRgb(GetRValue(CVelotuneDlg::kColorKey), GetGValue(CVelotuneDlg::kColorKey),
                          GetBValue(CVelotuneDlg::kColorKey));
    auto hole = [&](int x, int y) { return qAlpha(shot.pixel(x, y)) != 255 || shot.pixel(x, y) == key; };
    int holes = 0;
    for (int inset : {0, 2, 5}) {
      for (int y = 20; y < client.cy - 20; y += 23) holes += hole(client.cx - 1 - inset, y);
      for (int x = 20; x < client.cx - 20; x += 23) holes += hole(x, client.cy - 1 - inset);
    }
    EXPECT_EQ(holes, 0) << step.step;
  }
}

}  // namespace

namespace {

// With the lyrics panel open, the song list and the progress bar take what the window gains;
// the lyrics panel, the elapsed time and the controls left of the progress bar keep their
// size, the remaining time stays right after the bar.
TEST_F(MainWindowResizeTest, TheSongListAndTheProgressBarTakeTheWidth) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  ASSERT_NE(AddSong(QStringLiteral("one")), nullptr);
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdLyricsToggle, 0);
  ASSERT_TRUE(PumpUntil([&] { return main.m_pMusicInfoWnd->IsWindowVisible(); }));
  const CSize layoutSize = ClientSize(main);
  struct Watched {
    const char* name;
    CWnd* control;
    int moves, grows;  // by the gain in width
    CRect atLayoutSize;
  };
  std::vector<Watched> watched = {
      {"song list", main.m_pSongList.get(), 0, 1, {}},        {"lyrics panel", main.m_pMusicInfoWnd.get(), 1, 0, {}},
      {"progress bar", main.m_sliderProgress.get(), 0, 1, {}}, {"elapsed time", &main.m_stcElapsed, 0, 0, {}},
      {"remaining time", &main.m_stcRemaining, 1, 0, {}}};
  for (Watched& w : watched) w.atLayoutSize = PlaceIn(main, *w.control);
  ASSERT_GT(watched[1].atLayoutSize.Width(), 0);

  for (const CSize size : {CSize(1300, 900), CSize(1100, 800), layoutSize}) {
    main.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return ClientSize(main) == size; }, 10000));
    PumpPending();
    const int gain = size.cx - layoutSize.cx;
    for (const Watched& w : watched) {
      const CRect& was = w.atLayoutSize;
      const CRect now = PlaceIn(main, *w.control);
      EXPECT_EQ(now.left, was.left + w.moves * gain) << size.cx << ": " << w.name << " at " << Text(now);
      EXPECT_EQ(now.Width(), was.Width() + w.grows * gain) << size.cx << ": " << w.name << " at " << Text(now);
    }
  }
}

}  // namespace
