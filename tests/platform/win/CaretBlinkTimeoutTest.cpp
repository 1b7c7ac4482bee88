// The caret stops blinking after a while without input and blinks again at the next press.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleHints>

#include "WinTestApp.h"
#include "platform/win/CaretBlinkTimeout.h"

namespace wintest {
namespace {

constexpr int kShortTimeoutMs = 20;
constexpr int kFlashMs = 1000;

int FlashTime() { return QGuiApplication::styleHints()->cursorFlashTime(); }

TEST(CaretBlinkTimeout, StopsWithoutInputAndBlinksAgainAtAKey) {
  QGuiApplication::styleHints()->setCursorFlashTime(kFlashMs);
  QLineEdit edit;
  edit.show();
  edit.setFocus();
  {
    const win::CaretBlinkTimeout timeout(kShortTimeoutMs);
    ASSERT_TRUE(PumpUntil([] { return FlashTime() == 0; }, 5000));
    // A key restores the desktop's flash time, and the wait starts again.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&edit, &key);
    EXPECT_EQ(FlashTime(), kFlashMs);
    EXPECT_TRUE(PumpUntil([] { return FlashTime() == 0; }, 5000));
  }
  // Gone, it leaves the caret blinking as it found it.
  EXPECT_EQ(FlashTime(), kFlashMs);
}

}  // namespace
}  // namespace wintest
