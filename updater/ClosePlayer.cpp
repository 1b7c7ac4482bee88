#include "updater/PlayerWindow.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdateMessages.h"

int CUpdateEngine::ClosePlayer() {
  const os::RemoteWindow player = FindPlayerWindow();
  if (!player.IsNull()) {
    if (Ask(QStringLiteral(u"安装程序检测到Sonvia客户端正在运行，必须将其关闭才能继续进行升级，立即将其关闭吗?"),
            PromptButtons::YesNo) != PromptAnswer::Yes) {
      return 0;
    }
    // The window was found among this user's own windows, and only it is asked to close.
    os::PostMessage(player, WM_CLOSE, 0, 0);
    if (!SleepUnlessStopped(1000)) return 0;
    while (!FindPlayerWindow().IsNull()) {
      if (Ask(QStringLiteral(u"Sonvia客户端正在运行，自动关闭失败，请将其手动关闭并重试?"), PromptButtons::RetryCancel) !=
          PromptAnswer::Retry) {
        return 0;
      }
    }
  }
  return SleepUnlessStopped(1000) ? 1 : 0;
}
