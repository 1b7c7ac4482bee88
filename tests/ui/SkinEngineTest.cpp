// The skin engine's themes: the flags and steps of ApplyTheme and ResetTheme, the theme colour
// table, the filter it hands to the skin manager and the system colours it answers.

#include "ui/ColorShift.h"
#include "ui/VTSkinEngine.h"

#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

// Counts the colours the skin manager passes through it.
class CountingFilter : public CSkinManagerColorFilter {
 public:
  // `calls` belongs to the test and must outlive every FilterColor call made while this filter is
  // installed.
  explicit CountingFilter(int* calls) : m_calls(calls) {}
  // Leaves the colour as it is, so counting does not disturb the result.
  void ApplyColorFilter(COLORREF&) override { ++*m_calls; }

 private:
  int* m_calls;
};

class SkinEngineTest : public testing::Test {
 protected:
  // The system colours are saved before any test applies a theme, which gives the tests an
  // unshifted starting point.
  SkinEngineTest() : engine(&manager) { engine.SaveSystemColors(); }
  CSkinManager manager;  // no skin loaded: the standard scheme
  CVTSkinEngine engine;
};

// With recolouring off, RecolorPixelBuffer still returns true: leaving the buffer alone counts as
// success, not as a refusal.
TEST_F(SkinEngineTest, RecolouringIsOffUntilAThemeIsApplied) {
  EXPECT_FALSE(engine.IsThemeApplied());
  COLORREF c = 0x00BE9733;
  engine.ShiftColor(&c);
  EXPECT_EQ(c, 0x00BE9733u);
  std::uint8_t px[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_TRUE(engine.RecolorPixelBuffer(px, sizeof px, 1, 1, 4, 32));
  EXPECT_EQ(px[0], 0x12);
}

// Index 0 is already current at the start, so applying it is no change of theme: filter and system
// colours stay out of it, while the shift for bitmaps is switched on.
TEST_F(SkinEngineTest, ThemeZeroAtStartInstallsNoFilterButRecolours) {
  engine.ApplyTheme(0);
  EXPECT_TRUE(engine.IsThemeApplied());
  EXPECT_EQ(engine.GetThemeIndex(), 0);
  EXPECT_EQ(manager.FilterColor(0x00BE9733), 0x00BE9733u);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(engine.GetSysColor(i), manager.GetSysColor(i)) << i;
  COLORREF c = 0x00BE9733;
  engine.ShiftColor(&c);
  EXPECT_EQ(c, 0x00BE9833u);  // the identity shift's truncation
}

TEST_F(SkinEngineTest, ANewThemeShiftsColoursAndInstallsItsFilter) {
  engine.ApplyTheme(1);
  EXPECT_EQ(engine.GetThemeIndex(), 1);
  EXPECT_EQ(manager.FilterColor(0x00BE9733), 0x003269BBu);
  // The manager's own GetSysColor keeps answering unshifted colours while the filter is installed,
  // so it serves as the reference for all 31 table entries.
  for (int i = 0; i < 31; ++i) {
    COLORREF expected = manager.GetSysColor(i);
    ShiftColor(&expected, kSkinBaseColor, RgbToHsv(g_themes[1].colour));
    EXPECT_EQ(engine.GetSysColor(i), expected) << i;
  }
  // Filters must be replaced, not stacked: with orange still installed, the colour would be
  // shifted twice.
  engine.ApplyTheme(2);
  EXPECT_EQ(manager.FilterColor(0x00BE9733), 0x00BE33A8u) << "the orange filter was removed";
}

TEST_F(SkinEngineTest, TheSameThemeAgainLeavesTheFilters) {
  engine.ApplyTheme(1);
  int calls = 0;
  // Added after the theme's own filter, this one would be lost if applying the same theme again
  // cleared the list, and the count would be 0.
  manager.AddColorFilter(new CountingFilter(&calls));
  engine.ApplyTheme(1);
  manager.FilterColor(0x00123456);
  EXPECT_EQ(calls, 1);
}

// The index is stored as given, -1 here, and only the colour falls back to theme 0. An identity
// filter would turn 0x00BE9733 into 0x00BE9833, so the unchanged value shows that none is at work.
TEST_F(SkinEngineTest, OutOfRangeIndexSelectsThemeZerosColour) {
  EXPECT_EQ(CVTSkinEngine::GetThemeColor(3), 0x00BE9733u);
  EXPECT_EQ(CVTSkinEngine::GetThemeColor(-1), 0x00BE9733u);
  engine.ApplyTheme(-1);
  EXPECT_EQ(engine.GetThemeIndex(), -1);
  EXPECT_EQ(manager.FilterColor(0x00BE9733), 0x00BE9733u);
  EXPECT_EQ(engine.GetSysColor(13), manager.GetSysColor(13));
}

// The table covers 0 to 30, so 31 and -1 lie just past its ends. Index 13 is the control: it
// proves that the theme really shifts the entries inside.
TEST_F(SkinEngineTest, IndicesOutsideTheTableAreTheSystemsColours) {
  engine.ApplyTheme(1);
  EXPECT_EQ(engine.GetSysColor(31), manager.GetSysColor(31));
  EXPECT_EQ(engine.GetSysColor(-1), manager.GetSysColor(-1));
  EXPECT_NE(engine.GetSysColor(13), manager.GetSysColor(13));
}

// IsThemeApplied stays true after a reset, so it cannot tell whether recolouring is on at the
// moment; the unchanged colour from ShiftColor can.
TEST_F(SkinEngineTest, ResetSwitchesRecolouringOffAndKeepsTheAppliedFlag) {
  engine.ApplyTheme(2);
  engine.ResetTheme();
  EXPECT_EQ(engine.GetThemeIndex(), 0);
  EXPECT_TRUE(engine.IsThemeApplied());
  EXPECT_EQ(manager.FilterColor(0x00BE9733), 0x00BE9733u);
  EXPECT_EQ(engine.GetSysColor(13), manager.GetSysColor(13));
  COLORREF c = 0x00BE9733;
  engine.ShiftColor(&c);
  EXPECT_EQ(c, 0x00BE9733u);
}

TEST_F(SkinEngineTest, AfterAResetEveryThemeRecoloursConsistently) {
  engine.ApplyTheme(2);
  engine.ResetTheme();
  // The reset has already put the index back to 0, so this call changes no index, yet it must
  // renew the shift target. A stale purple target would give 0x00BE33A8.
  engine.ApplyTheme(0);  // blue again: bitmaps get the identity shift, not the old purple
  COLORREF c = 0x00BE9733;
  engine.ShiftColor(&c);
  EXPECT_EQ(c, 0x00BE9833u);

  engine.ResetTheme();
  engine.ApplyTheme(2);  // the theme of before the reset: filter and colours follow it again
  EXPECT_EQ(manager.FilterColor(0x00BE9733), 0x00BE33A8u);
  COLORREF highlight = manager.GetSysColor(13);
  ShiftColor(&highlight, kSkinBaseColor, RgbToHsv(g_themes[2].colour));
  EXPECT_EQ(engine.GetSysColor(13), highlight);
}

// Three nested levels show that the message goes down the whole window tree, not just to top-level
// windows and their direct children.
TEST_F(SkinEngineTest, ANewThemeOrAResetReachesEveryWindow) {
  CWnd top, child, grandchild;
  ASSERT_TRUE(top.CreateEx(0, QString(), QStringLiteral("top"), WS_POPUP, 0, 0, 200, 100, nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
  ASSERT_TRUE(grandchild.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &child, 2));
  win::test::MessageRecorder recorders[] = {win::test::MessageRecorder(top.m_hWnd), win::test::MessageRecorder(child.m_hWnd),
                                            win::test::MessageRecorder(grandchild.m_hWnd)};
  // The recorders are not cleared between steps, so the counts add up: 1 after the new theme,
  // still 1 after repeating it, 2 after the reset.
  const auto counts = [&] {
    std::vector<size_t> n;
    for (const auto& r : recorders) n.push_back(r.Count(WM_SYSCOLORCHANGE));
    return n;
  };
  engine.ApplyTheme(0);  // the theme already in use: nothing to reload
  EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0}));
  engine.ApplyTheme(1);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1}));
  engine.ApplyTheme(1);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1}));
  engine.ResetTheme();
  EXPECT_EQ(counts(), (std::vector<size_t>{2, 2, 2}));
  top.DestroyWindow();
}

TEST(SkinEngine, GetSkinColorAnswersFromTheProgramsEngine) {
  CVTSkinEngine* engine = CVTSkinEngine::GetInstance();
  // The fixture's constructor does not run for a plain TEST, so the colours of the shared engine
  // are saved here.
  engine->SaveSystemColors();
  // Takes both ends of the table, one index inside it and the first index past each end.
  for (int i : {-1, 0, 5, 30, 31}) EXPECT_EQ(GetSkinColor(i), engine->GetSysColor(i)) << i;
  EXPECT_EQ(GetSkinColor(31), GetSysColor(31));
}

}  // namespace
