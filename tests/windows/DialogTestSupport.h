#pragma once
// What the dialog tests do in the user's place and read back: clicks on controls, the
// operation-log lines the commands wrote, the message boxes they showed, and a controller
// started as the player starts it and made the application's main window.

#include "controller/ControllerFixture.h"
#include "platform/win/AfxWin.h"
#include "platform/win/ModalScript.h"
#include "platform/win/ServiceHooks.h"

#include <QString>
#include <QStringList>

// A click on the dialog's control `id` (nothing when it is disabled, as for the user).
void Click(CWnd& dialog, int id);
BOOL IsItemEnabled(CWnd& dialog, int id);
// The operation-log lines queued since the last call, each as "dialog code control", followed
// by " kind N" for a kind other than 1 and " song TITLE" when a song was passed.
QStringList TakeOperations();

// Answers every message box with IDOK and keeps each one as "text|caption", and its text alone.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  QStringList boxes;
  QStringList texts;

 private:
  win::test::MessageBoxHook m_hook;
};

// The folder picker answered with `folder` (empty: cancelled); keeps the titles it was shown with.
class FolderPickerAnswer {
 public:
  explicit FolderPickerAnswer(const QString& folder);
  QStringList titles;

 private:
  win::test::FolderPickerHook m_hook;
};

class DialogTest : public ControllerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the dialog modally with the steps, each after the events before it were handled; the
  // last step must close it. Returns the dialog's result.
  INT_PTR RunModal(CDialog& dialog, const std::vector<win::test::ModalScript::Step>& steps);
};
