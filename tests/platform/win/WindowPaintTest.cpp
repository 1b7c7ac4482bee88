// Painting windows: what a child reads back of its parent's painting, blits and text on a
// window, and WM_SYSCOLORCHANGE reaching every window.

#include <gtest/gtest.h>
#include <array>
#include <vector>

#include <QFontDatabase>
#include <QWindow>
#include <QWidget>

#include "PaintTestSupport.h"
#include "WinTestApp.h"
#include "platform/win/AfxWin.h"
#include "platform/win/FontFamilyNames.h"
#include "platform/win/MessageRecorder.h"

namespace {

// Fills its background with a colour; its child reads the pixel under itself while painting.
class FilledWnd : public CWnd {
 public:
  COLORREF fill = RGB(200, 10, 20);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(&rect, fill);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FilledWnd, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class ReadingWnd : public CWnd {
 public:
  COLORREF seen = CLR_INVALID;
  int paints = 0;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }  // draws nothing: the parent shows through
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    seen = dc.GetPixel(2, 2);
    // A blit from a memory bitmap and a line of text.
    painttest::BitmapDc block(4, 4, 24);
    CDC* memory = CDC::FromHandle(block.dc);
    memory->FillSolidRect(0, 0, 4, 4, RGB(0, 255, 0));
    dc.BitBlt(10, 0, 4, 4, memory, 0, 0, SRCCOPY);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReadingWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowPaint, ChildReadsItsParentsPixelsAndBlitsOntoTheWindow) {
  FilledWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, QString(), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, 0));
  ReadingWnd child;
  ASSERT_TRUE(child.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(5, 5, 25, 25), &parent, 1));
  QImage shot = parent.GetWidget()->grab().toImage();
  ASSERT_GT(child.paints, 0);
  EXPECT_EQ(child.seen, RGB(200, 10, 20));
  // The child's blit at (10, 0) of its client area lands at (15, 5) of the parent.
  EXPECT_EQ(QColor(shot.pixel(16, 6)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(shot.pixel(8, 8)), QColor(200, 10, 20));
  child.DestroyWindow();
  parent.DestroyWindow();
}

// Fills and a copy on a window inside a clip of three rectangles: a solid colour, the
// context's DC brush, whiteness, a hollow brush, which draws nothing, a stretched copy and a
// copy of a 32-bit bitmap.
class FillingWnd : public CWnd {
 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(&rect, RGB(0, 0, 0));
    return TRUE;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRgn clip, foot, base;
    clip.CreateRectRgn(0, 0, 20, 10);
    foot.CreateRectRgn(0, 10, 10, 20);
    base.CreateRectRgn(0, 20, 20, 40);
    clip.CombineRgn(&clip, &foot, RGN_OR);
    clip.CombineRgn(&clip, &base, RGN_OR);
    dc.SelectClipRgn(&clip);
    dc.FillSolidRect(0, 0, 40, 40, RGB(200, 10, 20));
    const HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DC_BRUSH));
    ::SetDCBrushColor(dc, RGB(1, 2, 3));
    ::PatBlt(dc, 0, 0, 5, 5, PATCOPY);
    ::PatBlt(dc, 15, 0, 5, 5, WHITENESS);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::PatBlt(dc, 5, 5, 5, 5, PATCOPY);
    ::SelectObject(dc, old);
    // A stretched copy whose source starts two pixels left of the bitmap: the target's left
    // half has no source and keeps what was there.
    painttest::BitmapDc green(4, 4, 24);
    CDC::FromHandle(green.dc)->FillSolidRect(0, 0, 4, 4, RGB(0, 255, 0));
    ::StretchBlt(dc, 0, 20, 20, 20, green.dc, -2, 0, 4, 4, SRCCOPY);
    // A 32-bit bitmap's fourth byte is no alpha on a window.
    painttest::BitmapDc quarter(2, 1, 32, {0x30, 0x20, 0x10, 0x40, 0x30, 0x20, 0x10, 0x40});
    ::BitBlt(dc, 10, 6, 2, 1, quarter.dc, 0, 0, SRCCOPY);
    dc.SelectClipRgn(nullptr);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FillingWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowPaint, FillsAndCopiesKeepToTheClipTheBrushAndTheSource) {
  FillingWnd window;
  ASSERT_TRUE(window.CreateEx(0, QString(), "fills", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, 0));
  const QImage shot = window.GetWidget()->grab().toImage();
  const struct {
    QPoint at;
    QColor color;
  } expected[] = {
      {{2, 2}, QColor(1, 2, 3)},      {{17, 2}, QColor(255, 255, 255)}, {{7, 7}, QColor(200, 10, 20)},
      {{5, 15}, QColor(200, 10, 20)}, {{15, 15}, QColor(0, 0, 0)},      {{25, 5}, QColor(0, 0, 0)},
      // The copy: outside the clip, and where it has no source, the window keeps its pixels.
      {{5, 25}, QColor(200, 10, 20)},  {{15, 25}, QColor(0, 255, 0)},    {{25, 25}, QColor(0, 0, 0)},
      {{11, 6}, QColor(0x10, 0x20, 0x30)},
  };
  for (const auto& e : expected) EXPECT_EQ(shot.pixelColor(e.at), e.color) << e.at.x() << "," << e.at.y();
  window.DestroyWindow();
}

TEST(WindowPaint, RedrawingAPartPaintsThatPartOnly) {
  // A label's new text: the parent redraws the label's rectangle at once (RDW_UPDATENOW).
  FilledWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, QString(), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, 0));
  ReadingWnd label, farAway;
  ASSERT_TRUE(label.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(5, 5, 25, 25), &parent, 1));
  ASSERT_TRUE(farAway.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(60, 5, 90, 25), &parent, 2));
  QWidget* top = parent.GetWidget();
  ASSERT_TRUE(PumpUntil([top] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
  ASSERT_TRUE(PumpUntil([&farAway] { return farAway.paints > 0; }));
  label.paints = farAway.paints = 0;
  win::test::MessageRecorder erased(parent.m_hWnd);

  CRect part(5, 5, 25, 25);
  parent.RedrawWindow(&part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(erased.Count(WM_ERASEBKGND), 1u);
  EXPECT_EQ(label.paints, 1);
  EXPECT_EQ(farAway.paints, 0) << "a window outside the redrawn part is not painted";
  farAway.DestroyWindow();
  label.DestroyWindow();
  parent.DestroyWindow();
}

TEST(WindowPaint, DrawTextMeasuresAndClipsToItsRectangle) {
  painttest::BitmapDc dc(200, 40, 24);
  CDC* cdc = CDC::FromHandle(dc.dc);
  cdc->FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
  CFont font;
  font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  CFont* old = cdc->SelectObject(&font);
  CRect measured(0, 0, 0, 0);
  const int height = cdc->DrawText("WWWW", &measured, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(height, measured.Height());
  EXPECT_EQ(measured.Width(), cdc->GetTextExtent("WWWW").cx);
  EXPECT_GT(measured.Width(), 20);
  // A box narrower than the text: it ends in an ellipsis and nothing is drawn outside.
  CRect box(10, 10, 10 + measured.Width() / 2, 10 + height);
  cdc->SetBkMode(TRANSPARENT);
  cdc->SetTextColor(RGB(0, 0, 0));
  cdc->DrawText("WWWW", &box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  bool inside = false;
  bool outside = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (cdc->GetPixel(x, y) == RGB(255, 255, 255)) continue;
      (box.PtInRect(CPoint(x, y)) ? inside : outside) = true;
    }
  }
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
  // The same text in a box wider than it is drawn whole, though it was elided a moment ago.
  cdc->FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
  CRect wide(10, 10, 10 + measured.Width() + 4, 10 + height);
  cdc->DrawText("WWWW", &wide, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  int right = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (cdc->GetPixel(x, y) != RGB(255, 255, 255)) right = std::max(right, x);
  EXPECT_GT(right, wide.left + measured.Width() * 3 / 4);
  cdc->SelectObject(old);
}

TEST(WindowPaint, SysColorChangeReachesEveryWindow) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, QString(), "top", WS_POPUP, 0, 0, 50, 50, nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, QString(), QString(), WS_CHILD, CRect(0, 0, 10, 10), &top, 1));
  CWnd grandChild;
  ASSERT_TRUE(grandChild.CreateEx(0, QString(), QString(), WS_CHILD, CRect(0, 0, 5, 5), &child, 2));
  CWnd owned;
  ASSERT_TRUE(owned.CreateEx(0, QString(), "owned", WS_POPUP, 0, 0, 20, 20, top.m_hWnd, 0));
  win::test::MessageRecorder topSeen(top.m_hWnd), childSeen(child.m_hWnd), grandSeen(grandChild.m_hWnd),
      ownedSeen(owned.m_hWnd);
  win::BroadcastSysColorChange();
  for (auto* seen : {&topSeen, &childSeen, &grandSeen, &ownedSeen}) EXPECT_EQ(seen->Count(WM_SYSCOLORCHANGE), 1u);
  owned.DestroyWindow();
  grandChild.DestroyWindow();
  child.DestroyWindow();
  top.DestroyWindow();
}

TEST(WindowPaint, LayerOutsidePaintKeepsXorLines) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, QString(), "lines", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, 0));
  CClientDC dc(&window);
  CBrush bar(RGB(0xC8, 0xDC, 0xDC));
  CBrush* old = dc.SelectObject(&bar);
  dc.PatBlt(10, 0, 2, 40, PATINVERT);
  QImage shot = window.GetWidget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(10, 20)), QColor(0xC8, 0xDC, 0xDC));
  dc.PatBlt(10, 0, 2, 40, PATINVERT);  // the second one removes it
  shot = window.GetWidget()->grab().toImage();
  EXPECT_NE(QColor(shot.pixel(10, 20)), QColor(0xC8, 0xDC, 0xDC));
  dc.SelectObject(old);
  window.DestroyWindow();
}

}  // namespace

namespace {

int CollectFamily(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM list) {
  auto* families = reinterpret_cast<QStringList*>(list);
  families->append(font->lfFaceName);
  return families->size() < 1000 ? 1 : 0;
}

int StopAtOnce(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM) { return 0; }

TEST(Fonts, EnumerationListsTheInstalledFamilies) {
  const HDC screen = ::GetDC(nullptr);
  QStringList families;
  EXPECT_NE(::EnumFontFamilies(screen, QString(), &CollectFamily, reinterpret_cast<LPARAM>(&families)), 0);
  EXPECT_TRUE(families.contains(QFontDatabase::families().value(0)));
  EXPECT_EQ(families.removeDuplicates(), 0);
  QStringList one;
  ::EnumFontFamilies(screen, families.value(0), &CollectFamily, reinterpret_cast<LPARAM>(&one));
  EXPECT_EQ(one, QStringList{families.value(0)});
  EXPECT_EQ(::EnumFontFamilies(screen, QString(), &StopAtOnce, 0), 0);
  ::ReleaseDC(nullptr, screen);
}

// The suite runs in the C locale, where Qt names every family in English.
TEST(Fonts, FamiliesCarryTheirChineseNamesWhateverTheLocale) {
  const HDC screen = ::GetDC(nullptr);
  QStringList families;
  ::EnumFontFamilies(screen, QString(), &CollectFamily, reinterpret_cast<LPARAM>(&families));
  EXPECT_TRUE(families.contains(QStringLiteral("文泉驿微米黑"))) << families.join(u'|').toStdString();
  EXPECT_FALSE(families.contains(QStringLiteral("WenQuanYi Micro Hei")));
  EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));  // no Chinese name: as it is
  // Either name finds the family, under its Chinese name.
  for (const QString& asked : {QStringLiteral("文泉驿微米黑"), QStringLiteral("wenquanyi micro hei")}) {
    QStringList one;
    ::EnumFontFamilies(screen, asked, &CollectFamily, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(one, QStringList{QStringLiteral("文泉驿微米黑")}) << asked.toStdString();
  }
  ::ReleaseDC(nullptr, screen);
}

// A naming table: header (format, count, string offset), 12-byte records (platform, encoding,
// language, name id, length, offset), then the UTF-16BE strings.
QByteArray NameTable(const std::vector<std::array<quint16, 4>>& records, const QString& strings,
                     const std::vector<std::pair<quint16, quint16>>& spans) {
  QByteArray table;
  const auto word = [&table](quint16 w) { table.append(char(w >> 8)).append(char(w & 0xFF)); };
  word(0);
  word(static_cast<quint16>(records.size()));
  word(static_cast<quint16>(6 + 12 * records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    for (quint16 w : records[i]) word(w);
    word(spans[i].first);
    word(spans[i].second);
  }
  for (QChar c : strings) word(c.unicode());
  return table;
}

TEST(Fonts, ChineseNameIsTheWindowsFamilyNameInSimplifiedChinese) {
  const QString strings = QStringLiteral("Sample中文名繁體");
  const std::array<quint16, 4> english{3, 1, 0x0409, 1}, chinese{3, 1, 0x0804, 1}, traditional{3, 1, 0x0404, 1},
      chineseFull{3, 1, 0x0804, 4}, mac{1, 0, 0x0804, 1};
  const struct {
    const char* what;
    QByteArray table;
    QString name;
  } cases[] = {
      {"zh-CN family", NameTable({english, chinese}, strings, {{12, 0}, {6, 12}}), QStringLiteral("中文名")},
      {"only English", NameTable({english}, strings, {{12, 0}}), QString()},
      {"other language, other name id, other platform",
       NameTable({traditional, chineseFull, mac}, strings, {{4, 18}, {6, 12}, {6, 12}}), QString()},
      {"string past the end", NameTable({chinese}, strings, {{60, 12}}), QString()},
      {"odd length", NameTable({chinese}, strings, {{5, 12}}), QString()},
      {"records cut off", NameTable({english, chinese}, strings, {{12, 0}, {6, 12}}).left(20), QString()},
      {"empty", QByteArray(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(win::gdi::ChineseNameInNameTable(c.table), c.name) << c.what;
}

}  // namespace
