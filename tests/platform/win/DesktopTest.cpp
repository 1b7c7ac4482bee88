// What the desktop is told about the program's windows and in which language its standard
// dialogs speak.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/TaskbarPresence.h"
#include "platform/win/Translations.h"

namespace wintest {
namespace {

TEST(Desktop, OnlyUnownedAppWindowsHaveATaskbarButton) {
  ProbeWnd main, hub;
  ASSERT_TRUE(main.CreatePopup(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ASSERT_TRUE(hub.CreatePopup(nullptr, WS_POPUP, 0, CRect(0, 0, 0, 0)));  // never shown
  ProbeWnd hubWindow;
  ASSERT_TRUE(hubWindow.CreatePopup(&hub, WS_POPUP | WS_MINIMIZEBOX));
  const struct {
    const char* name;
    CWnd* owner;
    DWORD style;
    DWORD exStyle;
    bool inTaskbar;
  } cases[] = {
      {"unowned window", nullptr, 0, 0, true},
      {"pop-up owned by a shown window", &main, 0, 0, false},
      {"minimisable window owned by a shown window", &main, WS_MINIMIZEBOX, 0, false},
      // The hub's button goes to its main window; its other windows are owned pop-ups.
      {"minimisable window owned by a hidden hub", &hub, WS_MINIMIZEBOX, 0, true},
      // A borderless display window stands in for the hidden main window; dialogs do not.
      {"borderless window owned by a hidden hub", &hub, 0, 0, true},
      {"captioned window owned by a hidden hub", &hub, WS_CAPTION, 0, false},
      {"pop-up owned by the hub's window", &hubWindow, 0, 0, false},
      {"tool window", nullptr, 0, WS_EX_TOOLWINDOW, false},
      {"tool window of the hub", &hub, WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, false},
      {"owned window that asks for a button", &main, 0, WS_EX_APPWINDOW, true},
  };
  for (const auto& c : cases) {
    ProbeWnd window;
    ASSERT_TRUE(window.CreatePopup(c.owner, WS_POPUP | c.style, c.exStyle)) << c.name;
    EXPECT_EQ(win::ShowsInTaskbar(window.m_hWnd), c.inTaskbar) << c.name;
  }
  ProbeWnd child;
  ASSERT_TRUE(child.CreateChild(&main, CRect(0, 0, 10, 10), 1));
  EXPECT_FALSE(win::ShowsInTaskbar(child.m_hWnd));
}

TEST(Desktop, StandardTextsFollowTheChosenLanguage) {
  const QLocale before;
  ASSERT_TRUE(win::InstallStandardTranslations(QLocale(QLocale::Chinese, QLocale::China)));
  // The buttons of message boxes and pickers.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  EXPECT_EQ(QLocale().language(), QLocale::Chinese);
  ASSERT_TRUE(win::InstallStandardTranslations(QLocale(QLocale::German, QLocale::Germany)));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  EXPECT_FALSE(win::InstallStandardTranslations(QLocale::c()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace wintest
