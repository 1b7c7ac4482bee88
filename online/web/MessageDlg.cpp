#include "online/web/MessageDlg.h"

#include "core/UIText.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/FeedbackCall.h"
#include "online/service/ServiceErrors.h"
#include "online/web/IVTWebHost.h"

namespace {

constexpr int kContentEdit = 1060;
constexpr int kSubjectEdit = 1065;
constexpr int kCancelCode = 942;
constexpr int kSubmitCode = 943;
const QString kContentTooLong = QStringLiteral("您的建议内容过长，请限制在300字以内！");
const QString kNotSent = QStringLiteral("留言发送失败，请检查网络后再试！");

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CMessageDlg::IDD;
  t.caption = QStringLiteral("意见反馈");
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 260, t.cy = 166;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  t.items = {dlg::LText(QStringLiteral("        欢迎提出宝贵建议，我们将会为您提供更好的使用体验"), -1, 18, 12, 219, 13),
             dlg::LText(QStringLiteral("主题(请限制在30字内):"), -1, 17, 29, 81, 8),
             dlg::EditText(kSubjectEdit, 17, 38, 228, 14, ES_AUTOHSCROLL),
             dlg::LText(QStringLiteral("内容(请限制在300字内):"), -1, 15, 57, 85, 8),
             dlg::EditText(kContentEdit, 16, 66, 229, 75, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL),
             dlg::DefPushButton(QStringLiteral("提交"), IDOK, 141, 147, 50, 14, WS_TABSTOP),
             dlg::PushButton(QStringLiteral("取消"), IDCANCEL, 195, 147, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMessageDlg, CDialog)
  ON_MESSAGE(WM_VT_FEEDBACK_DONE, &CMessageDlg::OnFeedbackDone)
END_MESSAGE_MAP()

CMessageDlg::CMessageDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

void CMessageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kSubjectEdit, m_editSubject);
  DDX_Control(pDX, kContentEdit, m_editContent);
}

void CMessageDlg::Log(int code, int controlId) {
  IMedia* song = m_pHost ? m_pHost->GetCurMedia() : nullptr;
  CVTLog::GetInstance()->AddLog(IDD, code, kOperationCommand, song, controlId);
}

void CMessageDlg::Notice(const QString& text) { MessageBox(text, g_UIText.NoticeCaption, MB_OK); }

BOOL CMessageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_editSubject.SetWindowText(m_strSubject);
  m_editContent.SetWindowText(m_strContent);
  m_editContent.SetSel(0, 0);
  return TRUE;
}

void CMessageDlg::OnOK() {
  Log(kSubmitCode, IDOK);
  if (m_bSending) return;
  const QString content = m_editContent.GetWindowText();
  const QString subject = m_editSubject.GetWindowText();
  if (subject.isEmpty()) {
    Notice(g_UIText.SubjectEmpty);
    return;
  }
  if (content.size() > kMaxContent) {
    Notice(kContentTooLong);
    return;
  }
  if (!StartFeedbackThread(structMESSAGE::Make(subject, content), m_hWnd)) {
    Notice(kNotSent);
    return;
  }
  m_bSending = true;
  if (CWnd* submit = GetDlgItem(IDOK)) submit->EnableWindow(FALSE);
}

LRESULT CMessageDlg::OnFeedbackDone(WPARAM wParam, LPARAM) {
  m_bSending = false;
  if (CWnd* submit = GetDlgItem(IDOK)) submit->EnableWindow(TRUE);
  if (static_cast<int>(wParam) != kServiceHandled) {
    Notice(kNotSent);
    return 0;
  }
  Notice(g_UIText.FeedbackThanks);
  EndDialog(IDOK);
  return 0;
}

void CMessageDlg::OnCancel() {
  Log(kCancelCode, IDCANCEL);
  CDialog::OnCancel();
}
