#include "windows/ViewActions.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/UsageEvents.h"
#include "platform/win/AfxWin.h"
#include "platform/win/TrayIcon.h"
#include "ui/HoverButtonEx.h"
#include "ui/VTUIRender.h"
#include "windows/ViewDlg.h"
#include "windows/ViewHost.h"

namespace {
QString TitleOf(IMedia* media) {
  const MusicRecord* record = media ? media->GetRecord(0) : nullptr;
  return record ? record->Song : QString();
}
}  // namespace

void SetConfigValue(int CVTConf::*field, int value) {
  CVTConf* conf = CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> lock(conf->m_lock);
  conf->*field = value;
}

void LogViewClick(IViewHost& host, int dialogId, int code, int controlId) {
  CVTLog::GetInstance()->AddLog(dialogId, code, kOperationCommand, host.GetCurMedia(), controlId);
}

QString CurrentSongTip(IViewHost& host) {
  IMedia* media = host.GetCurMedia();
  return media ? TitleOf(media) : g_UIText.ProductName.Str();
}

void ShowCurrentSongTrayTip(IViewHost& host) {
  IMedia* media = host.GetCurMedia();
  if (!media) return;
  host.NotifyTrayIcon(CViewDlg::kTrayIconId, NIM_MODIFY, WM_VT_TRAY_ICON, TitleOf(media));
}

void RecordAppearanceStyle(IViewHost& host, int mode) {
  host.AddUsageLog(kUsageDisplayMode, QString::number(CVTConf::GetInstance()->m_nAppearanceStyle),
                   QString::number(mode));
  SetConfigValue(&CVTConf::m_nAppearanceStyle, mode);
}

void RenderViewButton(CWnd* parent, CHoverButtonEx* button, UINT id, BOOL twoState, const QString& tip) {
  constexpr int kOpaque = 255;
  CVTUIRender().RenderHoverButton(parent, button, id, kOpaque, twoState, TRUE);
  button->SetToolTipText(tip, TRUE);
}

void SetTextOverParent(CWnd& parent, CWnd* control, const QString& text) {
  if (!control || !control->m_hWnd || control->GetWindowText() == text) return;
  control->SetWindowText(text);
  if (!parent.IsWindowVisible() || parent.IsIconic()) return;
  CRect rect;
  control->GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  parent.RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
