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
  engine->MarkInstalled();
  engine->WriteVersion();
  engine->Log(QStringLiteral(u"更新完成,当前版本为:%1").arg(engine->GetCurVersion()));
  engine->NotifyDialog(WM_UPDATE_FINISHED);
}

void UpdateRunProc(CUpdateEngine* engine) {
  if (!engine->FetchUpdateList()) {
    if (engine->StopRequested()) return;
    engine->Log(QStringLiteral(u"无法获取升级列表文件!"));
    engine->NotifyDialog(WM_UPDATE_NO_LIST);
    return;
  }
  UpdateWorkerProc(engine);
}
