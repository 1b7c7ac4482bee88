// Dialog template 102 of the updater.

#include "platform/win/AfxWin.h"
#include "updater/NovaliftDlg.h"

void RegisterNovaliftTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CNovaliftDlg::IDD;
    t.caption = QStringLiteral(u"在线升级");
    t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    t.cx = 251, t.cy = 160;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 9;
    t.items = {
        // The picture: drawn by the dialog (WM_DRAWITEM), since statics here show no bitmaps.
        dlg::Control(QString(), CNovaliftDlg::IDC_PICTURE, QStringLiteral("STATIC"), SS_OWNERDRAW, 4, 5, 84, 147),
        dlg::ListBox(CNovaliftDlg::IDC_LOG, 93, 5, 155, 86,
                     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::LText(QStringLiteral(u"当前进度:"), 1002, 94, 97, 31, 8),
        dlg::Control(QString(), CNovaliftDlg::IDC_PROGRESS_FILE, QStringLiteral("msctls_progress32"), WS_BORDER,
                     128, 96, 120, 11),
        dlg::LText(QStringLiteral(u"总进度:"), 1003, 94, 119, 24, 8),
        dlg::Control(QString(), CNovaliftDlg::IDC_PROGRESS_TOTAL, QStringLiteral("msctls_progress32"), WS_BORDER,
                     127, 117, 120, 11),
        dlg::DefPushButton(QStringLiteral(u"开始"), CNovaliftDlg::IDC_ACTION, 204, 137, 44, 14),
    };
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}
