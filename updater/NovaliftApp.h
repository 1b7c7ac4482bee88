#pragma once
// The updater's application object. InitInstance requires the launch marker as the first
// field of the command line, keeps the update list's address and runs the dialog modally;
// the program ends when the dialog ends. User-interface thread.

#include "platform/win/AfxWin.h"

#include <QString>

class CNovaliftApp : public CWinApp {
 public:
  BOOL InitInstance() override;

  QString m_strListUrl;  // the address of the update list (field 3 of the command line)
};
