// The search box: its hint, Enter and Escape, the drop-down of completions; and the edit that
// reports Enter.

#include <QTest>
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "core/VTMessages.h"
#include "platform/win/MessageRecorder.h"
#include "ui/AutoEdit.h"
#include "ui/EnterEdit.h"
#include "ui/VTSkinEngine.h"
#include "platform/win/SysColors.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace controlstest;

namespace {

constexpr UINT kSearchId = 1014;

// The colours of the box's pixels, counted.
std::map<QRgb, int> Colours(CWnd& edit) {
  const QImage shot = Grab(edit);
  std::map<QRgb, int> counts;
  // The alpha byte is forced to 255 so that the keys equal QColor::rgb() of an opaque colour,
  // which is what the tests look up.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
  return counts;
}

// The hint is drawn in the placeholder grey (its glyphs' cores; their edges are blends).
bool ShowsHint(CWnd& edit) { return Colours(edit).contains(Colour(GetSkinColor(COLOR_3DDKSHADOW)).rgb()); }

// WCAG contrast ratio of two colours.
double Contrast(QColor a, QColor b) {
  // Each channel is made linear before weighting. The weights add up to 1, so black gives 0 and
  // white gives 1.
  auto luminance = [](QColor c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. Black on white
  // gives 1.05 / 0.05 = 21, equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A host with the search box and a second edit, which exists to take the focus away from the box.
// Members are destroyed in reverse order, so both edits go before their parent.
class SearchBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateHost(CRect(0, 0, 400, 200)));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 100, 100, 120), &host, 2));
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 250, 32), &host, kSearchId));
  }
  // Waits until the focus has really moved, as the hint depends on it. A failed ASSERT here leaves
  // only this helper; the calling test runs on.
  void FocusOn(CWnd& window) {
    window.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &window; }));
  }

  HostWindow host;
  CEdit other;
  CAutoEdit box;
};

// In every theme the hint is dark text on the box's own light background, legible and unlike
// a selection (light text on dark cells).
TEST_F(SearchBoxTest, TheHintIsGreyTextOnTheBoxBackgroundInEveryTheme) {
  for (int theme : {0, 1, 2}) {
    SCOPED_TRACE(theme);
    CVTSkinEngine::GetInstance()->ApplyTheme(theme);
    box.Invalidate();
    const std::map<QRgb, int> colours = Colours(box);
    const QColor background = Colour(GetSkinColor(COLOR_WINDOW));
    // The glyphs cover far fewer pixels than the space around them, so the most frequent colour is
    // the background.
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(QColor(most->first), background);
    const QColor text = Colour(GetSkinColor(COLOR_3DDKSHADOW));
    EXPECT_TRUE(colours.contains(text.rgb()));
    EXPECT_GE(Contrast(text, background), 4.0);
    // Contrast is the same with the two colours swapped, so this separate check is what rules out
    // light text on a dark box.
    EXPECT_LT(text.lightness(), background.lightness());
  }
  // The skin engine is one object shared by the whole run; later tests expect theme 0 again.
  CVTSkinEngine::GetInstance()->ApplyTheme(0);
}

TEST_F(SearchBoxTest, TheHintShowsOnlyWhileEmptyAndUnfocused) {
  EXPECT_TRUE(ShowsHint(box));
  FocusOn(box);
  EXPECT_FALSE(ShowsHint(box));
  QTest::keyClicks(box.GetWidget(), QStringLiteral("abc"));
  EXPECT_EQ(box.GetWindowText(), QStringLiteral("abc"));
  // Emptying the box while it keeps the focus separates the two conditions: empty alone must not
  // bring the hint back.
  box.SetWindowText(QString());
  EXPECT_FALSE(ShowsHint(box)) << "still focused";
  FocusOn(other);
  EXPECT_TRUE(ShowsHint(box));
  box.SetWindowText(QStringLiteral("text"));
  EXPECT_FALSE(ShowsHint(box));
}

TEST_F(SearchBoxTest, EnterReportsEvenAnEmptyTextAndStartsTheParentsTimer) {
  // Records at the host, because the box reports to its parent.
  win::test::MessageRecorder recorder(host.m_hWnd);
  recorder.Only({WM_VT_SEARCH_ENTER, WM_TIMER});
  FocusOn(box);
  QTest::keyClick(box.GetWidget(), Qt::Key_Return);
  ASSERT_TRUE(recorder.WaitFor(WM_VT_SEARCH_ENTER, 1000));
  EXPECT_TRUE(recorder.Last(WM_VT_SEARCH_ENTER)->posted);
  EXPECT_EQ(recorder.Last(WM_VT_SEARCH_ENTER)->wParam, 0u);
  ASSERT_TRUE(recorder.WaitFor(WM_TIMER, 2000));
  EXPECT_EQ(recorder.Last(WM_TIMER)->wParam, CAutoEdit::kParentSearchTimer);
  // A window timer repeats until it is killed, so it is stopped once it has been seen.
  host.KillTimer(CAutoEdit::kParentSearchTimer);
}

TEST_F(SearchBoxTest, EscapeClearsTheTextAndKeepsTheFocus) {
  FocusOn(box);
  box.SetWindowText(QStringLiteral("周杰"));
  QTest::keyClick(box.GetWidget(), Qt::Key_Escape);
  EXPECT_TRUE(box.GetWindowText().isEmpty());
  EXPECT_EQ(CWnd::GetFocus(), &box);
  EXPECT_TRUE(::IsWindow(host.m_hWnd)) << "Escape reached no dialog";
}

TEST_F(SearchBoxTest, TypingOpensNoDropDownWithoutKnownEntries) {
  FocusOn(box);
  QTest::keyClicks(box.GetWidget(), QStringLiteral("ab"));
  QTest::keyClick(box.GetWidget(), Qt::Key_Down);
  // That something does not happen can only be shown by waiting a fixed time, so this is no
  // PumpUntil.
  PumpFor(400);
  EXPECT_FALSE(box.GetDropDown().IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), &box) << "the Down arrow keeps the focus while nothing is offered";
  EXPECT_EQ(box.GetWindowText(), QStringLiteral("ab"));
}

TEST_F(SearchBoxTest, KnownEntriesThatBeginWithTheTextAreOffered) {
  for (const char* entry : {"abba", "ABC", "abc", "abcd", "xabc"}) box.AddKnownEntry(QString::fromLatin1(entry));
  FocusOn(box);
  QTest::keyClicks(box.GetWidget(), QStringLiteral("abc"));
  ASSERT_TRUE(PumpUntil([&] { return box.GetDropDown().IsWindowVisible(); }, 2000));
  CAutoListBox& dropDown = box.GetDropDown();
  ASSERT_EQ(dropDown.GetCount(), 1) << "only abcd: the others differ in case only, or do not begin so";
  QString line;
  dropDown.GetText(0, line);
  EXPECT_EQ(line, QStringLiteral("abcd"));
  CRect edit, list;
  box.GetWindowRect(&edit);
  dropDown.GetWindowRect(&list);
  EXPECT_EQ(list.left, edit.left);
  // A rectangle's bottom is exclusive, so equal values mean that the list starts right below the
  // edit, with no gap or overlap.
  EXPECT_EQ(list.top, edit.bottom);
  EXPECT_EQ(list.Width(), edit.Width());

  QTest::keyClick(box.GetWidget(), Qt::Key_Down);
  EXPECT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &dropDown; }, 1000));
  dropDown.SetCurSel(0);
  dropDown.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(box.GetWindowText(), QStringLiteral("abcd")) << "a key copies the selected line";
  // Enter is handled before dispatch, a stage that SendMessage skips, so the message is built by
  // hand and given to PreTranslateMessage. TRUE means it was consumed.
  MSG enter{dropDown.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, POINT{0, 0}};
  EXPECT_TRUE(dropDown.PreTranslateMessage(&enter));
  EXPECT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &box; }, 1000));
  FocusOn(other);
  EXPECT_FALSE(dropDown.IsWindowVisible()) << "leaving the box closes the drop-down";
  EXPECT_EQ(dropDown.GetCount(), 0);
}

TEST(EnterEdit, EnterAndTheLossOfTheFocusAreReported) {
  HostWindow host;
  ASSERT_TRUE(host.CreateHost(CRect(0, 0, 300, 100)));
  CEdit other;
  CEnterEdit edit;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 50, 100, 70), &host, 2));
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 77));
  win::test::MessageRecorder recorder(host.m_hWnd);
  recorder.Only({WM_VT_EDIT_ENTER});
  // SendMessage returns after the handler has run, and the count is checked at once without
  // pumping: the report must be sent directly, not posted.
  edit.SendMessage(WM_CHAR, VK_RETURN, 0);
  ASSERT_EQ(recorder.Count(WM_VT_EDIT_ENTER), 1u);
  EXPECT_EQ(recorder.Last(WM_VT_EDIT_ENTER)->wParam, 77u);
  // lParam carries the address of the edit object, not its window handle.
  EXPECT_EQ(recorder.Last(WM_VT_EDIT_ENTER)->lParam, reinterpret_cast<LPARAM>(&edit));
  // Asking for all keys keeps a dialog from taking Enter for its default button.
  EXPECT_TRUE(edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
  edit.SetFocus();
  PumpUntil([&] { return CWnd::GetFocus() == &edit; });
  other.SetFocus();
  PumpUntil([&] { return recorder.Count(WM_VT_EDIT_ENTER) == 2; });
  // The count is cumulative: one report from Enter above and one from losing the focus. Gaining
  // the focus must add none.
  EXPECT_EQ(recorder.Count(WM_VT_EDIT_ENTER), 2u);
}

}  // namespace
