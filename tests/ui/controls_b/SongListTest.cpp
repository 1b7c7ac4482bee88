// The song list: link and icon clicks, the delayed cell edit, row colours, icons and stars, the
// drag block, and its keys.

#include <algorithm>

#include <QMimeData>
#include <QtEndian>
#include <QTest>
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ServiceHooks.h"
#include "ui/EditList.h"
#include "ui/SongDragData.h"
#include "ui/SongListHost.h"
#include "ui/VTSkinEngine.h"

using namespace controlstest;

namespace {

constexpr UINT kListId = 1001;
constexpr COLORREF kIconBase = RGB(10, 20, 30);   // icon tile t: RGB(10 + t, 20, 30)
constexpr COLORREF kStarBase = RGB(40, 50, 200);  // star tile t: RGB(40 + t, 50, 200)

// The main window's side of the list, as far as the list uses it.
class SongListOwner : public HostWindow, public ISongListHost {
 public:
  std::vector<IMedia*> songs;
  int saves = 0;

  ~SongListOwner() override {
    for (IMedia* song : songs) song->Release();
  }
  IMedia* ShownSong(int row) override {
    return row >= 0 && row < static_cast<int>(songs.size()) ? songs[static_cast<size_t>(row)] : nullptr;
  }
  BOOL IsLinkCell(int row, int column, int) override { return ShownSong(row) && (column == 2 || column == 3); }
  BOOL IsButtonCell(int row, int column) override { return ShownSong(row) && column >= 4 && column <= 7; }
  void SaveSong(IMedia*) override { ++saves; }
  CWnd* BusyIndicator() override { return nullptr; }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (info->hdr.code != LVN_GETDISPINFO) return FALSE;
    const MusicRecord* record = ShownSong(info->item.iItem) ? ShownSong(info->item.iItem)->GetRecord() : nullptr;
    if (record && (info->item.mask & LVIF_TEXT)) {
      const int c = info->item.iSubItem;
      info->item.pszText = c == 1 ? record->Song : c == 2 ? record->Artist : c == 3 ? record->Album : QString();
    }
    return TRUE;
  }
};

class SongListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateHost());
    for (int i = 0; i < 8; ++i) {
      owner.songs.push_back(MakeSong(QStringLiteral("Title %1").arg(i), QStringLiteral("Ar%1").arg(i),
                                     QStringLiteral("Al%1").arg(i), i % 6));
    }
    icons = MakeTileStrip(20, 24, kIconBase);
    stars = MakeTileStrip(13, 8, kStarBase);
    images.Create(20, 20, ILC_COLOR24 | ILC_MASK, 0, 0);
    images.Add(CBitmap::FromHandle(icons), 0xFF00FF);
    list.SetHost(&owner);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_OWNERDATA, CRect(0, 0, 760, 300), &owner, kListId));
    list.SetImageList(&images, LVSIL_SMALL);
    list.SetIconBitmaps(icons, stars);
    const int widths[] = {0, 122, 110, 110, 42, 42, 42, 42, 100, 150};
    for (int c = 0; c < 10; ++c) list.InsertColumn(c, QString(), LVCFMT_LEFT, widths[c]);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.SetItemCount(static_cast<int>(owner.songs.size()));
  }
  void TearDown() override {
    list.DestroyWindow();
    ::DeleteObject(icons);
    ::DeleteObject(stars);
  }
  CRect Cell(int row, int column) {
    CRect rect;
    EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_BOUNDS, rect));
    return rect;
  }
  CWnd* Editor() { return list.GetDlgItem(CEditList::kEditorId); }

  SongListOwner owner;
  CEditList list;
  HBITMAP icons = nullptr;
  HBITMAP stars = nullptr;
  CImageList images;
};

TEST_F(SongListTest, ClicksOnALinkTextOrAnIconReportTheCell) {
  win::test::MessageRecorder recorder(owner.m_hWnd);
  recorder.Only({WM_VT_LIST_CELL_ACTION});
  struct Case {
    int row, column;
    int dx;  // from the cell's left edge; negative: from its right edge
    bool reported;
  } cases[] = {
      {2, 2, 3, true},     // on the artist's text
      {2, 2, -3, false},   // right of the text in the same cell
      {3, 3, 4, true},     // the album is a link too
      {1, 1, 3, false},    // the title is not
      {4, 5, 21, true},    // on the action icon (the 20 pixels in the middle of 42)
      {4, 5, 2, false},    // beside it
      {6, 8, 50, false},   // the stars are no action cell
  };
  for (const Case& c : cases) {
    recorder.Clear();
    const CRect cell = Cell(c.row, c.column);
    Click(list, CPoint(c.dx >= 0 ? cell.left + c.dx : cell.right + c.dx, cell.CenterPoint().y));
    PumpFor(20);
    ASSERT_EQ(recorder.Count(WM_VT_LIST_CELL_ACTION), c.reported ? 1u : 0u) << c.row << "," << c.column << "," << c.dx;
    if (c.reported) {
      EXPECT_EQ(recorder.Last(WM_VT_LIST_CELL_ACTION)->wParam, static_cast<WPARAM>(c.row));
      EXPECT_EQ(recorder.Last(WM_VT_LIST_CELL_ACTION)->lParam, c.column);
    }
  }
}

TEST_F(SongListTest, ASecondClickOnTheSameRowOpensTheEditorLater) {
  const CPoint title = Cell(1, 1).CenterPoint();
  Click(list, title);
  PumpFor(450);
  EXPECT_EQ(Editor(), nullptr) << "a first click never edits";
  Click(list, title);
  EXPECT_EQ(Editor(), nullptr) << "the editor waits";
  ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }, 2000));
  CWnd* editor = Editor();
  EXPECT_EQ(editor->GetWindowText(), QStringLiteral("Title 1"));
  editor->SetWindowText(QStringLiteral("Renamed"));
  editor->SendMessage(WM_CHAR, VK_RETURN, 0);
  ASSERT_TRUE(PumpUntil([&] { return Editor() == nullptr; }));
  EXPECT_EQ(owner.songs[1]->GetRecord()->Song, QStringLiteral("Renamed"));
  EXPECT_EQ(owner.saves, 1);
}

TEST_F(SongListTest, EscapeCancelsTheEditAndStoresNothing) {
  const CPoint artist = Cell(2, 2).CenterPoint() + CPoint(40, 0);  // right of the link text
  Click(list, artist);
  Click(list, artist);
  ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }, 2000));
  Editor()->SetWindowText(QStringLiteral("Nobody"));
  Editor()->SendMessage(WM_CHAR, VK_ESCAPE, 0);
  ASSERT_TRUE(PumpUntil([&] { return Editor() == nullptr; }));
  EXPECT_EQ(owner.songs[2]->GetRecord()->Artist, QStringLiteral("Ar2"));
  EXPECT_EQ(owner.saves, 0);
}

// The shown list changes under an edit (another list chosen, songs arriving at the top): the row
// the edit was opened on may now be another song, which must not take its text.
TEST_F(SongListTest, NewRowsEndAnOpenOrPendingEditAndStoreNothing) {
  const CPoint title = Cell(1, 1).CenterPoint();
  Click(list, title);
  Click(list, title);
  ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }, 2000));
  Editor()->SetWindowText(QStringLiteral("Renamed"));
  std::reverse(owner.songs.begin(), owner.songs.end());
  list.SetItemCount(static_cast<int>(owner.songs.size()));
  PumpFor(20);
  EXPECT_EQ(Editor(), nullptr) << "the edit of a row that changed stays open";
  list.SetFocus();
  PumpFor(20);
  EXPECT_EQ(owner.songs[1]->GetRecord()->Song, QStringLiteral("Title 6"));
  EXPECT_EQ(owner.songs[6]->GetRecord()->Song, QStringLiteral("Title 1"));
  EXPECT_EQ(owner.saves, 0);

  // A second click whose editor is still to come, and a first click on the new rows where the
  // last click was on the old ones: neither opens an editor.
  const CPoint artist = Cell(2, 2).CenterPoint() + CPoint(40, 0);
  Click(list, artist);
  Click(list, artist);
  list.SetItemCount(static_cast<int>(owner.songs.size()));
  PumpFor(500);
  EXPECT_EQ(Editor(), nullptr) << "an edit opened on a row of the rows before";
  list.SetItemCount(static_cast<int>(owner.songs.size()));
  Click(list, artist);
  PumpFor(500);
  EXPECT_EQ(Editor(), nullptr) << "a first click on the new rows edits";
}

TEST_F(SongListTest, ADoubleClickOrAServiceSongOpensNoEditor) {
  const CPoint title = Cell(3, 1).CenterPoint();
  Click(list, title);
  Click(list, title);
  list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(title.x, title.y));
  PumpFor(500);
  EXPECT_EQ(Editor(), nullptr);

  owner.songs[4]->SetFlags(MEDIA_SERVICE | MEDIA_SERVICE2);
  const CPoint service = Cell(4, 1).CenterPoint();
  Click(list, service);
  Click(list, service);
  PumpFor(500);
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(SongListTest, RowsIconsAndStarsInTheirColours) {
  list.SetPlayingItem(1);
  list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &list; }));
  const QImage shot = Grab(list);
  const auto at = [&](CPoint p) { return shot.pixelColor(p.x, p.y); };
  const auto iconAt = [&](int row, int column) { return at(Cell(row, column).CenterPoint()); };

  // Cell backgrounds: even rows skin 4, odd rows skin 30, the playing row skin 16.
  EXPECT_EQ(at(Cell(0, 9).CenterPoint()), Colour(GetSkinColor(COLOR_MENU)));
  EXPECT_EQ(at(Cell(1, 9).CenterPoint()), Colour(GetSkinColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(at(Cell(5, 9).CenterPoint()), Colour(GetSkinColor(COLOR_MENUBAR)));
  // Icon tiles: column c, variant v is tile 6 (c - 4) + v.
  EXPECT_EQ(iconAt(0, 4), Colour(TileColor(kIconBase, 3)));   // even
  EXPECT_EQ(iconAt(5, 5), Colour(TileColor(kIconBase, 6)));   // odd
  EXPECT_EQ(iconAt(1, 6), Colour(TileColor(kIconBase, 14)));  // playing
  EXPECT_EQ(iconAt(3, 7), Colour(TileColor(kIconBase, 19)));  // focused odd
  const CRect focusedIcon = Cell(3, 4);
  EXPECT_EQ(at(CPoint(focusedIcon.left + 2, focusedIcon.CenterPoint().y)), Colour(CEditList::FocusColor()));

  // Stars (row r is rated r % 6): the filled tiles of the row's variant, then its empty ones.
  const auto stars = [&](const QImage& image, int row) {
    const CRect cell = Cell(row, 8);
    // The 20-pixel image rectangle centred in the cell; five 13-pixel tiles centred in it.
    const int first = cell.CenterPoint().x - 10 + 1 + (20 - 65) / 2 + 6;
    std::vector<QColor> colours;
    for (int s = 0; s < 5; ++s) colours.push_back(image.pixelColor(first + 13 * s, cell.CenterPoint().y));
    return colours;
  };
  const auto tiles = [](int filled, int emptyTile) {
    std::vector<QColor> colours(5, Colour(TileColor(kStarBase, emptyTile)));
    for (int s = 0; s < filled; ++s) colours[static_cast<size_t>(s)] = Colour(TileColor(kStarBase, emptyTile + 1));
    return colours;
  };
  EXPECT_EQ(stars(shot, 0), tiles(0, 2)) << "rating 0 on an even row: five empty stars";
  EXPECT_EQ(stars(shot, 1), tiles(1, 6)) << "the playing row";
  EXPECT_EQ(stars(shot, 3), tiles(3, 4)) << "the focused row";
  EXPECT_EQ(stars(shot, 5), tiles(5, 0)) << "an odd row";
  owner.songs[2]->GetRecord()->Default2 = 3;
  list.Invalidate();
  EXPECT_EQ(stars(Grab(list), 2), tiles(3, 2));
}

// The system's selection colour is the playing row's accent: the list draws selected rows in
// colours of their own, so the playing row stands out among them, and keeps its colours when
// it is selected itself.
TEST_F(SongListTest, ThePlayingRowStandsApartFromTheSelection) {
  list.SetPlayingItem(1);
  for (int row : {1, 2, 3}) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  struct Case {
    bool focused;
    QColor selection;
  };
  const Case cases[] = {{true, Colour(GetSkinColor(COLOR_GRADIENTINACTIVECAPTION))},
                        {false, Colour(GetSkinColor(COLOR_BTNFACE))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    if (c.focused) {
      list.SetFocus();
      ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &list; }));
    } else {
      list.GetParent()->SetFocus();
      ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() != &list; }));
    }
    const QImage shot = Grab(list);
    const auto back = [&](int row) { return shot.pixelColor(Cell(row, 9).CenterPoint().x, Cell(row, 9).CenterPoint().y); };
    EXPECT_EQ(back(1), Colour(GetSkinColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(back(2), c.selection);
    EXPECT_EQ(back(3), c.selection);
    EXPECT_EQ(back(4), Colour(GetSkinColor(COLOR_MENU)));
    EXPECT_NE(back(2), back(1));
  }
}

TEST_F(SongListTest, ADragOffersTheSelectedRowsAsOneBlock) {
  for (int row : {1, 4, 6}) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  QByteArray block;
  BOOL draggingDuringDrag = FALSE;
  win::test::DragHook drop([&](const win::test::DragRequest& request) {
    COleDataObject data(request.data);
    HGLOBAL global = data.GetGlobalData(CF_TEXT);
    block = win::BytesOfGlobal(global);
    ::GlobalFree(global);
    draggingDuringDrag = list.IsDragging();
    return DROPEFFECT_COPY;
  });
  const CPoint start = Cell(4, 1).CenterPoint();
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 20, start.y + 20));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x + 20, start.y + 20));
  ASSERT_EQ(drop.Calls(), 1);
  EXPECT_TRUE(draggingDuringDrag);
  EXPECT_FALSE(list.IsDragging());
  CRect window;
  list.GetWindowRect(&window);
  EXPECT_EQ(list.GetDragStartRect(), window);

  ASSERT_EQ(block.size(), 8 + 3 * 572);
  EXPECT_EQ(qFromLittleEndian<qint32>(block.constData()), 0);
  EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + 4), 3);
  const auto records = songdrag::Read(block);
  ASSERT_TRUE(records);
  std::vector<int> rows;
  for (const SongDragRecord& r : *records) rows.push_back(r.row);
  EXPECT_EQ(rows, (std::vector<int>{1, 4, 6}));
  EXPECT_TRUE((*records)[1].state & LVIS_FOCUSED);
  EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + 8 + 572 + 16), 11) << "state mask";
}

TEST(SongDragData, ReadRefusesWhatIsNoBlock) {
  QByteArray block = songdrag::Build({SongDragRecord{5, 0, 0, 0, 0, QStringLiteral("x")}});
  EXPECT_TRUE(songdrag::Read(block));
  QByteArray nonZero = block;
  nonZero[0] = 1;
  EXPECT_FALSE(songdrag::Read(nonZero));
  EXPECT_FALSE(songdrag::Read(block.left(8 + 571))) << "shorter than its count needs";
  QByteArray negative = block;
  qToLittleEndian<qint32>(-1, negative.data() + 4);
  EXPECT_FALSE(songdrag::Read(negative));
  EXPECT_FALSE(songdrag::Read(QByteArray(4, '\0')));
}

TEST_F(SongListTest, KeysDeleteSelectAllAndSwitchTheThemeOff) {
  win::test::MessageRecorder controller;
  AfxGetApp()->m_pMainWnd = CWnd::FromHandle(controller.Hwnd());
  list.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &list; }));
  QTest::keyClick(list.GetWidget(), Qt::Key_Delete);
  EXPECT_EQ(controller.Count(WM_VT_LIST_DELETE_KEY), 1u);
  EXPECT_FALSE(controller.Last(WM_VT_LIST_DELETE_KEY)->posted);

  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  QTest::keyClick(list.GetWidget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.GetSelectedCount(), owner.songs.size());
  AfxGetApp()->m_pMainWnd = nullptr;

  CVTSkinEngine::GetInstance()->ApplyTheme(1);
  // Right Shift and right Ctrl, as the X11 key symbols tell them, then the minus key.
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier, 105, 0xFFE4, 0);
  QApplication::sendEvent(list.GetWidget(), &shift);
  QApplication::sendEvent(list.GetWidget(), &control);
  QTest::keyClick(list.GetWidget(), Qt::Key_Minus, Qt::ShiftModifier | Qt::ControlModifier);
  QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier, 105, 0xFFE4, 0);
  QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 62, 0xFFE2, 0);
  QApplication::sendEvent(list.GetWidget(), &controlUp);
  QApplication::sendEvent(list.GetWidget(), &shiftUp);
  EXPECT_EQ(CVTSkinEngine::GetInstance()->GetThemeIndex(), 0);
  COLORREF probe = 0x00BE9733;
  CVTSkinEngine::GetInstance()->ShiftColor(&probe);
  EXPECT_EQ(probe, 0x00BE9733u) << "recolouring is off";
}

TEST_F(SongListTest, ScrollToItemMakesTheRowTheTopRow) {
  list.SetItemCount(200);  // rows past the songs draw and click as rows without a song
  EXPECT_TRUE(list.ScrollToItem(120));
  EXPECT_EQ(list.GetTopIndex(), 120);
  EXPECT_FALSE(list.ScrollToItem(200));
  EXPECT_FALSE(list.ScrollToItem(-1));
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Click(list, Cell(121, 1).CenterPoint());
  EXPECT_EQ(list.GetSelectedCount(), 0u) << "a click on a row without a song clears the selection";
}

}  // namespace
