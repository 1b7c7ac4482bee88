#include "windows/DialogContext.h"

#include "core/VTLog.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "platform/win/WinApp.h"

CMainDlg* TheController() { return dynamic_cast<CMainDlg*>(AfxGetMainWnd()); }

IMedia* CurrentSong() {
  const CMainDlg* controller = TheController();
  return controller ? controller->m_pCurMedia : nullptr;
}

void LogCommand(int dialogId, int code, int controlId, bool withSong) {
  CVTLog::GetInstance()->AddLog(dialogId, code, kOperationCommand, withSong ? CurrentSong() : nullptr, controlId);
}
