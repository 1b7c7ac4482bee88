// The player's own program on a desktop with a window manager (Xvfb with openbox, as on a
// user's machine): a modal dialog is a fixed-size dialog to the window manager, stays with its
// owner, and takes the keyboard whenever the desktop brings the program back.

#include "DesktopProgram.h"
#include "JourneyFixture.h"
#include "ProgramRun.h"

#include "XDisplay.h"
#include "XWindows.h"


namespace {

class DesktopDialogsJourney : public JourneyTest {};

TEST_F(DesktopDialogsJourney, TheWelcomeDialogIsModalAndTakesTheKeyboardWhenTheProgramComesBack) {
  XDisplay desktop;
  ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
  ProgramRun player(ProgramFolder(), DesktopProgramEnvironment(desktop));
  ASSERT_TRUE(player.Started());
  XWindows windows(desktop.Display());
  ASSERT_TRUE(windows.Connected());

  // The first start asks where the music is, in a dialog over the main window.
  XWindows::Window dialog = 0;
  ASSERT_TRUE(WaitOnDesktop([&] { return (dialog = windows.Titled(QStringLiteral("欢迎使用Sonvia"))) != 0; }))
      << player.Terminal().constData();
  const XWindows::Window owner = windows.TransientFor(dialog);
  ASSERT_NE(owner, 0u);
  ASSERT_TRUE(windows.Managed().contains(owner));
  EXPECT_TRUE(windows.AtomNames(dialog, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
  // A dialog of a fixed size: the window manager offers neither sizing nor maximising.
  ASSERT_TRUE(WaitOnDesktop([&] { return !windows.AtomNames(dialog, "_NET_WM_ALLOWED_ACTIONS").isEmpty(); }));
  const QByteArrayList offered = windows.AtomNames(dialog, "_NET_WM_ALLOWED_ACTIONS");
  for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
    EXPECT_FALSE(offered.contains(action)) << action;

  // Minimised from its title bar (it has the keyboard from its showing on), it goes with the
  // main window; the task bar's button brings the main window back, and the dialog over it has
  // the keyboard, not the disabled window.
  ASSERT_TRUE(WaitOnDesktop([&] { return windows.Active() == dialog; }));
  windows.Minimise(dialog);
  ASSERT_TRUE(WaitOnDesktop([&] { return windows.Iconic(owner); }));
  windows.Activate(owner);
  EXPECT_TRUE(WaitOnDesktop([&] { return windows.Active() == dialog; }))
      << "active: " << windows.Active() << ", dialog: " << dialog << ", main window: " << owner;
  // The window manager may say the dialog is shown again after it has given it the keyboard.
  EXPECT_TRUE(WaitOnDesktop([&] { return !windows.Iconic(dialog); }));

  player.Stop();
  int exitCode = -1;
  EXPECT_TRUE(player.WaitForEnd(&exitCode)) << player.Terminal().constData();
  EXPECT_EQ(exitCode, 0) << player.Terminal().constData();
}

}  // namespace
