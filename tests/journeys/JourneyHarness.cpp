// The journeys' driver itself, on a dialog of its own in a process of its own: an action that
// ends the loop it runs in still lets the journey reach its end, and a journey that stops short
// names the step it was at.

#include "Journey.h"

#include "platform/win/AfxWin.h"
#include "platform/win/DialogTemplate.h"

#include <QApplication>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr UINT kHarnessTemplate = 4711;

// Runs `body` in a child process with an application of its own; its exit status.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int argc = 1;
    char name[] = "journey_harness";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    DialogTemplate t;
    t.id = kHarnessTemplate;
    t.style = WS_POPUP;
    t.cx = 40, t.cy = 20;
    RegisterDialogTemplate(t);
    const int status = body();
    std::fflush(nullptr);
    std::_Exit(status);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

constexpr int kCompleted = 10, kNotCompleted = 11, kWrongStep = 12;

TEST(JourneyHarness, AnActionThatEndsTheLoopStillLetsTheJourneyEnd) {
  EXPECT_EQ(InChild([] {
              CDialog dialog(kHarnessTemplate);
              bool exiting = false;
              bool after = false;
              JourneyDriver driver([] {}, [&exiting] { return exiting; });
              driver.Begin([](JourneyDriver& d, CDialog& dlg, bool& exitingFlag, bool& afterFlag) -> Journey {
                co_await d.Do("the exit", [&dlg, &exitingFlag] {
                  exitingFlag = true;
                  dlg.EndDialog(IDOK);
                });
                afterFlag = true;
              }(driver, dialog, exiting, after));
              dialog.DoModal();
              return driver.Completed() && after ? kCompleted : kNotCompleted;
            }),
            kCompleted);
}

TEST(JourneyHarness, AJourneyThatStopsShortNamesItsStep) {
  EXPECT_EQ(InChild([] {
              CDialog dialog(kHarnessTemplate);
              JourneyDriver driver([] {}, [] { return false; });
              driver.Begin([](JourneyDriver& d, CDialog& dlg) -> Journey {
                co_await d.Do("the first click", [] {});
                // The loop ends by itself while the journey waits.
                co_await d.Until("what never comes", [&dlg] {
                  dlg.EndDialog(IDOK);
                  return false;
                });
              }(driver, dialog));
              dialog.DoModal();
              if (driver.Completed()) return kCompleted;
              return driver.Step() == "waiting for what never comes" ? kNotCompleted : kWrongStep;
            }),
            kNotCompleted);
}

}  // namespace
