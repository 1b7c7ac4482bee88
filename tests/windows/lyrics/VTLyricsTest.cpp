// The scrolling lyric view: following the song between line messages, the line of a position,
// its highlight and fade, drags that seek, the half-second steps stored at the stop, the copy.

#include <gtest/gtest.h>

#include <QList>

#include "LyricViewsSupport.h"
#include "core/UIText.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/text/AnsiText.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ServiceHooks.h"
#include "ui/VTSkinEngine.h"
#include "media/Lyrics.h"
#include "windows/VTLyrics.h"

namespace lyricstest {
namespace {

// Not white: the drag guide is skin colour 14, white in the system's colours.
constexpr COLORREF kBack = RGB(240, 240, 232);
constexpr COLORREF kLine = RGB(0x20, 0x40, 0x80);
constexpr COLORREF kHighlight = RGB(0xE0, 0x30, 0x10);
constexpr int kWidth = 300, kHeight = 200;
constexpr int kMiddleTop = kHeight / 2 + 4;  // the current line's top
constexpr int kPitch = 22;                    // font height 18 + 4
// TenLines() as the model holds it: ten lines, the empty closing entry and the source note.
constexpr int kLast = 11;

class VTLyricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.CreateView(&main, CRect(0, 0, kWidth, kHeight), CVTLyrics::kControlId));
    view.SetLyrics(&lyrics);
    view.SetBackColor(kBack);
    view.SetLineColor(kLine);
    view.SetHighlightColor(kHighlight);
  }
  void TearDown() override { lyrics.Clear(); }

  // The main window's line timer: the model's current line advances, then the view is told.
  void AdvanceTo(int line) {
    lyrics.m_nCurLine = line;
    view.SendMessage(WM_VT_LYRICS_LINE, line, 0);
  }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) view.SendMessage(WM_TIMER, CVTLyrics::kScrollTimer, 0);
  }
  // A drag of `dy` pixels (0: a press and release without a move); the seek it posts, if any.
  std::optional<LPARAM> Drag(int dy) {
    win::test::MessageRecorder recorder(main.m_hWnd);
    recorder.Only({WM_VT_LYRICS_SEEK});
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    if (dy) view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 100 + dy));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 100 + dy));
    PumpPending();
    const auto seek = recorder.Last(WM_VT_LYRICS_SEEK);
    return seek ? std::optional<LPARAM>(seek->lParam) : std::nullopt;
  }
  // The band of the line whose top is `top`.
  static QRect Band(int top) { return QRect(0, top, kWidth, kPitch); }

  MainWindowStandIn main;
  CVTLyrics view;
  CLyrics lyrics;
};

TEST_F(VTLyricsTest, FollowsTheSongBetweenLineMessages) {
  lyrics.LoadText(TenLines());
  ASSERT_EQ(lyrics.m_nLastIndex, kLast);
  view.SendMessage(WM_VT_LYRICS_START, 0, 0);
  EXPECT_EQ(view.m_bHalted, 0);
  EXPECT_EQ(view.m_nTop, kMiddleTop);
  // 2.2 s per line: one pitch over eleven ticks of 200 ms.
  EXPECT_FLOAT_EQ(view.m_fSpeed, 2.0f);
  for (int line = 1; line <= 4; ++line) {
    Tick(11);
    const int scrolled = view.m_nTop;
    AdvanceTo(line);
    // When the next line becomes current it is where the scroll has brought it.
    EXPECT_NEAR(scrolled, view.m_nTop, 1) << "line " << line;
    EXPECT_EQ(view.m_nTop, kMiddleTop - kPitch * line);
  }

  // A pause holds the lines; the start that comes with the resume moves them again.
  view.SendMessage(WM_VT_LYRICS_PAUSE, 0, 0);
  EXPECT_EQ(view.m_bHalted, 1);
  const int held = view.m_nTop;
  Tick(5);
  EXPECT_EQ(view.m_nTop, held);
  view.SendMessage(WM_VT_LYRICS_START, 0, 0);
  Tick(5);
  EXPECT_EQ(view.m_nTop, held - 10);
}

TEST_F(VTLyricsTest, UnevenLinesCarryTheFractionOfAPixel) {
  // 1.5 s per line: 2.93 pixels a tick. Whole pixels move and the fraction waits for the next
  // tick, also across a line message: 15 ticks move 44 pixels, not 15 times 2.
  lyrics.LoadText(u"[00:01.00]a\n[00:02.50]b\n[00:04.00]c\n[00:05.50]d\n"_qs);
  view.SendMessage(WM_VT_LYRICS_START, 0, 0);
  int moved = 0;
  for (const auto& [line, ticks] : {std::pair{1, 8}, std::pair{2, 7}}) {
    const int before = view.m_nTop;
    Tick(ticks);
    moved += before - view.m_nTop;
    AdvanceTo(line);
  }
  EXPECT_NEAR(moved, 44, 1);
}

TEST_F(VTLyricsTest, SeekingMakesTheLineOfThePositionCurrent) {
  lyrics.LoadText(TenLines());
  struct Case {
    unsigned time;
    int result, line;
    float speed;
  } cases[] = {
      {0, 0, 0, 0.0f},
      {1000, 0, 0, 0.0f},               // at the first line's time
      {1001, 1, 0, 2.0f},
      {unsigned(TenLinesTime(1)), 1, 0, 2.0f},  // a line's own time still belongs to the one before
      {unsigned(TenLinesTime(1)) + 1, 1, 1, 2.0f},
      {unsigned(TenLinesTime(9)) + 1, 1, 9, float(kPitch) / float((CLyrics::kClosingTime - TenLinesTime(9)) / 200.0)},
      {6000000, 0, kLast, 0.0f},        // after the last line: it stands there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    view.m_fSpeed = -1;
    EXPECT_EQ(view.SeekToTime(c.time), c.result);
    EXPECT_EQ(lyrics.m_nCurLine, c.line);
    EXPECT_FLOAT_EQ(view.m_fSpeed, c.speed);
    EXPECT_EQ(view.m_nTop, kMiddleTop - kPitch * c.line);
  }
  lyrics.Clear();
  EXPECT_EQ(view.SeekToTime(5000), -1);
}

TEST_F(VTLyricsTest, CurrentLineIsHighlightedAfterThreeFadeSteps) {
  lyrics.LoadText(TenLines());
  view.SeekToTime(TenLinesTime(1) + 1);
  AdvanceTo(1);
  const QRect current = Band(kMiddleTop);
  const QRect next = Band(kMiddleTop + kPitch);
  for (int paint = 1; paint <= 5; ++paint) {
    SCOPED_TRACE(paint);
    const QImage shot = Shot(view);
    const COLORREF expected = paint < 4 ? CVTLyrics::FadeColor(kHighlight, kLine, paint) : kHighlight;
    EXPECT_GT(CountColour(shot, current, RgbOf(expected)), 10);
    EXPECT_EQ(CountColour(shot, next, RgbOf(expected)), 0);
    EXPECT_GT(CountColour(shot, next, RgbOf(kLine)), 10);
  }
  // The first line is highlighted at once.
  AdvanceTo(0);
  EXPECT_GT(CountColour(Shot(view), Band(kMiddleTop), RgbOf(kHighlight)), 10);
}

TEST_F(VTLyricsTest, FadeColourMovesAQuarterOfTheWayPerStep) {
  EXPECT_EQ(CVTLyrics::FadeColor(RGB(200, 100, 0), RGB(0, 100, 200), 0), RGB(200, 100, 0));
  EXPECT_EQ(CVTLyrics::FadeColor(RGB(200, 100, 0), RGB(0, 100, 200), 1), RGB(150, 100, 50));
  EXPECT_EQ(CVTLyrics::FadeColor(RGB(200, 100, 0), RGB(0, 100, 200), 3), RGB(50, 100, 150));
  // Quarters round toward zero: 7 / 4 is 1.
  EXPECT_EQ(CVTLyrics::FadeColor(RGB(7, 0, 0), RGB(0, 7, 0), 2), RGB(5, 2, 0));
}

TEST_F(VTLyricsTest, IdleTextWithoutLines) {
  const QImage empty = Shot(view);
  const QRect middle(0, kHeight / 2 - 9, kWidth, 22);
  EXPECT_GT(CountColour(empty, middle, RgbOf(kHighlight)), 10);
  EXPECT_EQ(CountColour(empty, QRect(0, 0, kWidth, kHeight / 2 - 10), RgbOf(kHighlight)), 0);
  // Without a model the view paints nothing of its own.
  view.SetLyrics(nullptr);
  EXPECT_EQ(CountColour(Shot(view), middle, RgbOf(kHighlight)), 0);
}

TEST_F(VTLyricsTest, IdleTextWrapsInANarrowPanel) {
  CVTLyrics narrow;
  constexpr int kNarrow = 120;
  ASSERT_TRUE(narrow.CreateView(&main, CRect(0, 0, kNarrow, kHeight), CVTLyrics::kControlId + 1));
  narrow.SetLyrics(&lyrics);
  narrow.SetBackColor(kBack);
  narrow.SetHighlightColor(kHighlight);
  ASSERT_EQ(narrow.m_strIdleText, g_UIText.WelcomeClientText.Str());
  const QImage shot = Shot(narrow);
  auto ink = [&](const QRect& rect) {
    const int all = rect.width() * rect.height();
    return all - CountColour(shot, rect, RgbOf(kBack));
  };
  // Nothing runs into the edges, and the text takes lines above and below the one line of a
  // wide view (18 pixels high at the middle).
  EXPECT_EQ(ink(QRect(0, 0, 2, kHeight)), 0);
  EXPECT_EQ(ink(QRect(kNarrow - 2, 0, 2, kHeight)), 0);
  EXPECT_GT(ink(QRect(0, 0, kNarrow, kHeight / 2 - 10)), 20);
  EXPECT_GT(ink(QRect(0, kHeight / 2 + 10, kNarrow, kHeight / 2 - 10)), 20);
}

TEST_F(VTLyricsTest, DropSeeksToTheLineAtTheMiddle) {
  lyrics.LoadText(TenLines());
  struct Case {
    const char* name;
    int dy;
    std::optional<LPARAM> seek;
  } cases[] = {
      {"one pitch up: line 6 at the middle", -kPitch, TenLinesTime(7)},
      {"less than a pitch up", -21, std::nullopt},
      {"one pixel down", 1, TenLinesTime(5)},
      {"21 pixels down", 21, TenLinesTime(5)},
      {"press and release", 0, std::nullopt},
      {"to just above the first line", 140, TenLinesTime(0)},
      {"far below the first line", 160, 0},
      {"to the line before the last", -115, CLyrics::kNoteTime},
      {"past the last line", -140, CVTLyrics::kSeekPastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SeekToTime(TenLinesTime(5) + 1);
    ASSERT_EQ(lyrics.m_nCurLine, 5);
    EXPECT_EQ(Drag(c.dy), c.seek);
    EXPECT_EQ(view.m_bDragging, 0);
    EXPECT_EQ(view.m_bHalted, 0);
  }
}

TEST_F(VTLyricsTest, DraggedLinesFollowTheMouseAndShowTheGuide) {
  lyrics.LoadText(TenLines());
  view.SeekToTime(TenLinesTime(5) + 1);
  view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
  view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 130));
  EXPECT_EQ(view.m_nTop, kMiddleTop + 30 - kPitch * 5);
  EXPECT_EQ(view.m_bHalted, 1);
  const QImage shot = Shot(view);
  const unsigned guide = RgbOf(GetSkinColor(14));
  EXPECT_GE(CountColour(shot, QRect(0, kHeight / 2, kWidth, 1), guide), kWidth / 2);
  EXPECT_EQ(CountColour(shot, QRect(0, kHeight / 2 - 5, 1, 11), guide), 10);  // LineTo leaves out its end
  view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 130));
  EXPECT_EQ(CountColour(Shot(view), QRect(0, kHeight / 2, kWidth, 1), guide), 0);
}

// A song outside the library: an adjusted text goes to the song item only.
IMedia* NewSong() {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Gid = QStringLiteral("0123456789abcdef0123456789abcdef");
  song->Attach(record, nullptr);
  return song;
}

TEST_F(VTLyricsTest, HalfSecondStepsAreStoredWhenPlaybackStops) {
  IMedia* song = NewSong();
  const QString original = u"[00:01.00]a\n[00:03.20]b\n"_qs;
  song->SetLyrics(original);
  lyrics.LoadText(original, song);
  view.SendMessage(WM_VT_LYRICS_START, 0, 0);
  main.SetElapsed(QStringLiteral("00:03"));

  std::vector<win::test::MenuItem> offered;
  {
    win::test::MenuHook hook([&](const win::test::MenuRequest& request) {
      offered = request.items;
      return CVTLyrics::kCmdForward;
    });
    view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  }
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].id, CVTLyrics::kCmdCopy);
  EXPECT_EQ(offered[0].text, g_UIText.CopyLyrics.Str());
  EXPECT_EQ(offered[1].text, g_UIText.LyricsAdjust.Str());
  ASSERT_EQ(offered[1].submenu.size(), 2u);
  EXPECT_EQ(offered[1].submenu[0].text, g_UIText.LyricsForward.Str());
  EXPECT_EQ(offered[1].submenu[1].text, g_UIText.LyricsBack.Str());
  EXPECT_EQ(view.m_nAdjustment, 500);
  EXPECT_EQ(lyrics.m_arrLines[0].nTime, 500);
  EXPECT_EQ(lyrics.m_nCurLine, 1);  // at 3 s, after the lines came half a second earlier

  // Two notches up move the lines later twice.
  for (int notch = 0; notch < 2; ++notch) view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(view.m_nAdjustment, -500);
  EXPECT_EQ(lyrics.m_arrLines[0].nTime, 1500);
  EXPECT_EQ(lyrics.m_nCurLine, 0);

  view.SendMessage(WM_VT_LYRICS_STOP, 0, 0);
  QString stored;
  song->GetLyricsText(stored);
  EXPECT_EQ(stored, u"[DeltalTime:-500]\n[00:01.00]a\n[00:03.20]b\n"_qs);
  EXPECT_EQ(song->IsLyricsLoaded(), 1);
  EXPECT_EQ(view.m_nAdjustment, 0);
  EXPECT_TRUE(lyrics.m_arrLines.isEmpty());  // the stop empties the shared model
  EXPECT_EQ(view.m_strIdleText, g_UIText.WelcomeClientText.Str());
  EXPECT_EQ(view.m_bHalted, 1);
  song->Release();
}

TEST_F(VTLyricsTest, WithoutLinesTheMenuIsEmptyAndTheWheelKeepsNoAdjustment) {
  std::vector<win::test::MenuItem> offered{{}};
  win::test::MenuHook hook([&](const win::test::MenuRequest& request) {
    offered = request.items;
    return 0u;
  });
  view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(offered.empty());
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(view.m_nAdjustment, 0);

  // So the next song's stop stores nothing it never moved by.
  IMedia* song = NewSong();
  song->SetLyrics(u"[00:01.00]a\n"_qs);
  lyrics.LoadText(u"[00:01.00]a\n"_qs, song);
  view.SendMessage(WM_VT_LYRICS_STOP, 0, 0);
  QString stored;
  song->GetLyricsText(stored);
  EXPECT_EQ(stored, u"[00:01.00]a\n"_qs);
  song->Release();
}

TEST_F(VTLyricsTest, CopiesEveryLineButDotsLinesInTheAnsiCodePage) {
  lyrics.LoadText(u"[00:01.00]你好\n[00:02.00]\n[00:02.50].  .  .  .  .  .\n[00:03.00]b\n"_qs);
  win::test::MenuHook hook([](const win::test::MenuRequest&) { return CVTLyrics::kCmdCopy; });
  view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  ASSERT_TRUE(::OpenClipboard(view.m_hWnd));
  const QByteArray copied = win::BytesOfGlobal(::GetClipboardData(CF_TEXT));
  ::CloseClipboard();
  const QString expected = u"你好\r\n\r\nb\r\n\r\n"_qs + g_UIText.LyricsSourceNote.Str() + u"\r\n"_qs;
  QByteArray bytes = text::ToAnsi(expected);
  bytes.append('\0');
  EXPECT_EQ(copied, bytes);
}

}  // namespace
}  // namespace lyricstest
