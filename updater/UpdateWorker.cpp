#include "updater/UpdateEngine.h"
#include "updater/UpdateMessages.h"

void UpdateWorkerProc(CUpdateEngine* engine) {
  if (!engine->DownloadAll()) return;
  engine->Log(QStringLiteral(u"开始更新..."));
  if (!engine->ClosePlayer()) {
    engine->Log(QStringLiteral(u"用户取消安装!"));
    return;
  }
  if (!engine->InstallAll()) {
    engine->Log(QStringLiteral(u"安装过程出现错误!"));
    return;
  }
  engine->WriteVersion();
  engine->Log(QStringLiteral(u"更新完成,当前版本为:%1").arg(engine->GetCurVersion()));
  engine->NotifyDialog(WM_UPDATE_FINISHED);
}
