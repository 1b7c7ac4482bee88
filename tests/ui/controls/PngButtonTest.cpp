// The four-frame picture button: the frame it draws for its state, a double click taken as a
// press, and its parent repainted under it.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "platform/win/MessageRecorder.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include "ui/PngButton.h"

namespace controlstest {
namespace {

constexpr int kFrame = 16;
const CPoint kAt(30, 20);
// Normal, hover, pressed, disabled.
const std::vector<unsigned> kFrames = {0x204060, 0x402060, 0x604020, 0x808080};

struct PngButton {
  explicit PngButton(HostWnd& host) {
    const QString path = folder.Path("four.png");
    Strip(kFrame, kFrame, kFrames).save(path);
    button.SetImage(std::unique_ptr<Gdiplus::Image>(Gdiplus::Image::FromFile(path)));
    button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(kAt, CSize(kFrame, kFrame)), &host, 77);
  }
  unsigned Pixel(HostWnd& host) { return Rgb(Shot(host), kAt.x + 8, kAt.y + 8); }
  PictureFolder folder;
  CPngButton button;
};

TEST(PngButton, DrawsTheFrameOfItsStateDisabledFirstThenPressedThenHover) {
  enum class Act { None, Hover, Press, HoverAndPress, Disable, DisableAndPress };
  const struct Case {
    Act act;
    unsigned frame;
  } cases[] = {
      {Act::None, kFrames[0]},          {Act::Hover, kFrames[1]},   {Act::Press, kFrames[2]},
      {Act::HoverAndPress, kFrames[2]}, {Act::Disable, kFrames[3]}, {Act::DisableAndPress, kFrames[3]},
  };
  for (const Case& c : cases) {
    HostWnd host;
    PngButton b(host);
    if (c.act == Act::Hover || c.act == Act::HoverAndPress) b.button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    if (c.act == Act::Press || c.act == Act::HoverAndPress || c.act == Act::DisableAndPress) b.button.SetState(TRUE);
    if (c.act == Act::Disable || c.act == Act::DisableAndPress) b.button.EnableWindow(FALSE);
    EXPECT_EQ(b.Pixel(host), c.frame) << static_cast<int>(c.act);
  }
}

TEST(PngButton, LeavingEndsTheHoverFrame) {
  HostWnd host;
  PngButton b(host);
  b.button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(b.button.IsHover());
  b.button.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(b.button.IsHover());
  EXPECT_EQ(b.Pixel(host), kFrames[0]);
}

TEST(PngButton, ADoubleClickIsASecondPressAndClick) {
  HostWnd host;
  PngButton b(host);
  win::test::MessageRecorder recorder(host.m_hWnd);
  recorder.Only({WM_COMMAND});
  QWidget* widget = b.button.GetWidget();
  const QPointF at(5, 5);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  QMouseEvent second(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &second);
  EXPECT_EQ(b.Pixel(host), kFrames[2]);  // down, as for a press
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  EXPECT_EQ(host.clicked, (std::vector<UINT>{77, 77}));
  for (const auto& message : recorder.Messages()) EXPECT_NE(HIWORD(message.wParam), BN_DOUBLECLICKED);
}

TEST(PngButton, WithoutAPictureItDrawsNothingOverItsParent) {
  HostWnd host;
  CPngButton button;
  button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(kAt, CSize(kFrame, kFrame)), &host, 78);
  EXPECT_EQ(Rgb(Shot(host), kAt.x + 8, kAt.y + 8), RgbOf(host.fill));
}

}  // namespace
}  // namespace controlstest
