#include "windows/SettingLyricsDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "ui/UIFont.h"
#include "windows/DialogContext.h"

#include <mutex>

namespace {

constexpr int kFontCombo = 1148;
constexpr int kSizeCombo = 1150;
constexpr int kSchemeCombo = 1152;
constexpr int kPreviewEdit = 1153;
constexpr int kRestoreButton = 1155;
constexpr int kSchemeCode = 858;
constexpr int kSizeCode = 859;
constexpr int kFontCode = 860;
constexpr int kRestoreCode = 861;
constexpr int kDefaultSizeIndex = 1;
constexpr int kPageFontHeight = 22;
// What a LOGFONT's face field holds.
constexpr int kMaxFaceLength = 31;
const QString kFallbackFace = QStringLiteral("宋体");

void RegisterTemplate() {
  DialogTemplate t;
  t.id = CSettingLyricsDlg::IDD;
  t.style = DS_SETFONT | DS_CONTROL | WS_CHILD;
  t.cx = 288, t.cy = 177;
  t.fontFace = QStringLiteral("MS Shell Dlg");
  t.pointSize = 8;
  const DWORD dropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  t.items = {dlg::LText(QStringLiteral("歌词字体"), 1149, 21, 20, 38, 8),
             dlg::ComboBox(kFontCombo, 61, 19, 96, 120, dropList | CBS_SORT),
             dlg::LText(QStringLiteral("字体大小"), -1, 166, 19, 34, 8),
             dlg::ComboBox(kSizeCombo, 202, 18, 61, 80, dropList),
             dlg::LText(QStringLiteral("颜色方案"), 1151, 21, 41, 38, 8),
             dlg::ComboBox(kSchemeCombo, 61, 39, 96, 80, dropList),
             dlg::LText(QStringLiteral("预览"), 1154, 21, 59, 38, 8),
             dlg::EditText(kPreviewEdit, 21, 71, 242, 64),
             dlg::PushButton(QStringLiteral("恢复默认"), kRestoreButton, 209, 147, 50, 14, WS_TABSTOP)};
  RegisterDialogTemplate(t);
}

int AddFace(const LOGFONT* logFont, const TEXTMETRIC*, DWORD, LPARAM combo) {
  if (IsListedLyricsFace(logFont->lfFaceName)) reinterpret_cast<CComboBox*>(combo)->AddString(logFont->lfFaceName);
  return 1;
}

}  // namespace

bool IsListedLyricsFace(const QString& family) {
  return !family.isEmpty() && family.front() != u'@' && !(family.front() >= u'A' && family.front() <= u'Z');
}

BEGIN_MESSAGE_MAP(CSettingLyricsDlg, CDialog)
  ON_CBN_SELCHANGE(kFontCombo, &CSettingLyricsDlg::OnFontChange)
  ON_CBN_SELCHANGE(kSizeCombo, &CSettingLyricsDlg::OnSizeChange)
  ON_CBN_SELCHANGE(kSchemeCombo, &CSettingLyricsDlg::OnSchemeChange)
  ON_BN_CLICKED(kRestoreButton, &CSettingLyricsDlg::OnRestoreDefaults)
END_MESSAGE_MAP()

CSettingLyricsDlg::CSettingLyricsDlg(CWnd* pParent) : CDialog(IDD, pParent) { RegisterTemplate(); }

CSettingLyricsDlg::~CSettingLyricsDlg() { SetLyricsToolBar(nullptr); }

void CSettingLyricsDlg::SetLyricsToolBar(CFloatLrcCtrlBar* toolBar) {
  if (m_pToolBar) m_pToolBar->SetSettingsPage(nullptr);
  m_pToolBar = toolBar;
  if (m_pToolBar) m_pToolBar->SetSettingsPage(this);
}

void CSettingLyricsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kFontCombo, m_cbFont);
  DDX_Control(pDX, kSizeCombo, m_cbSize);
  DDX_Control(pDX, kSchemeCombo, m_cbScheme);
  DDX_Control(pDX, kPreviewEdit, m_edPreview);
}

BOOL CSettingLyricsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadFromConfig();
  FillFonts();
  for (const QString& size : {g_UIText.SizeLarge.Str(), g_UIText.SizeMedium.Str(), g_UIText.SizeSmall.Str()})
    m_cbSize.AddString(size);
  m_cbSize.SetCurSel(m_nSizeIndex);
  for (const QString& scheme : {g_UIText.ColorElegantBlue.Str(), g_UIText.ColorLovelyPink.Str(),
                                g_UIText.ColorTemptingOrange.Str(), g_UIText.ColorAppleGreen.Str()})
    m_cbScheme.AddString(scheme);
  m_cbScheme.SetCurSel(m_nScheme);
  m_edPreview.SetReadOnly(TRUE);
  return TRUE;
}

BOOL CSettingLyricsDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CSettingLyricsDlg::LoadFromConfig() {
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
  m_nSizeIndex = kDefaultSizeIndex;
  for (int i = 0; i < 3; ++i)
    if (kSizes[i] == conf.m_nFontSize) m_nSizeIndex = i;
  m_edPreview.SetSize(kSizes[m_nSizeIndex]);
  m_strFontFace = conf.m_strFontName.isEmpty() ? g_UIText.DefaultFontFace.Str() : conf.m_strFontName;
  m_edPreview.SetFace(m_strFontFace);
  m_nScheme = conf.m_nColorScheme >= 0 && conf.m_nColorScheme <= 3 ? conf.m_nColorScheme : 0;
  m_edPreview.SetScheme(m_nScheme);
  CreateUIFont(m_font, kPageFontHeight, g_UIText.DefaultFontFace, TRUE);
  m_edPreview.SetFont(m_font);
  m_edPreview.Invalidate();
}

void CSettingLyricsDlg::FillFonts() {
  CWnd* controller = TheController();
  CClientDC dc(controller ? static_cast<CWnd*>(controller) : this);
  ::EnumFontFamiliesW(dc.GetSafeHdc(), QString(), AddFace, reinterpret_cast<LPARAM>(&m_cbFont));
  const int fallback = m_cbFont.FindStringExact(-1, kFallbackFace);
  m_nDefaultFontIndex = fallback >= 0 ? fallback : 0;
  int chosen = m_cbFont.FindStringExact(-1, m_strFontFace);
  // A face this system lacks is drawn with a substitute: the field names that one.
  if (chosen < 0) chosen = m_cbFont.FindStringExact(-1, FaceInUse(m_strFontFace));
  m_cbFont.SetCurSel(chosen >= 0 ? chosen : m_nDefaultFontIndex);
}

void CSettingLyricsDlg::UpdatePreviewFont() {
  LOGFONT logFont{};
  m_font.GetLogFont(&logFont);
  logFont.lfHeight = kSizes[m_nSizeIndex];
  logFont.lfFaceName = m_strFontFace.left(kMaxFaceLength);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&logFont);
  m_edPreview.SetFont(m_font);
  m_edPreview.Invalidate();
}

void CSettingLyricsDlg::OnFontChange() {
  LogCommand(IDD, kFontCode, kFontCombo);
  const int selected = m_cbFont.GetCurSel();
  if (selected >= 0) m_cbFont.GetLBText(selected, m_strFontFace);
  m_edPreview.SetFace(m_strFontFace);
  UpdatePreviewFont();
  m_edPreview.Invalidate();
}

void CSettingLyricsDlg::OnSizeChange() {
  LogCommand(IDD, kSizeCode, kSizeCombo);
  const int selected = m_cbSize.GetCurSel();
  m_nSizeIndex = selected >= 0 && selected <= 2 ? selected : kDefaultSizeIndex;
  m_edPreview.SetSize(kSizes[m_nSizeIndex]);
  UpdatePreviewFont();
  m_edPreview.Invalidate();
}

void CSettingLyricsDlg::OnSchemeChange() {
  LogCommand(IDD, kSchemeCode, kSchemeCombo);
  const int selected = m_cbScheme.GetCurSel();
  m_nScheme = selected >= 0 && selected <= 3 ? selected : 0;
  m_edPreview.SetScheme(m_nScheme);
  m_edPreview.Invalidate();
}

void CSettingLyricsDlg::OnRestoreDefaults() {
  LogCommand(IDD, kRestoreCode, kRestoreButton);
  m_cbFont.SetCurSel(m_nDefaultFontIndex);
  m_cbSize.SetCurSel(kDefaultSizeIndex);
  m_cbScheme.SetCurSel(0);
  OnFontChange();
  OnSizeChange();
  OnSchemeChange();
}

void CSettingLyricsDlg::OnToolBarFace(int, const QString& face) {
  if (face.isEmpty()) return;
  const int entry = m_cbFont.FindStringExact(-1, face);
  if (entry >= 0) m_cbFont.SetCurSel(entry);
  m_strFontFace = face;
  m_edPreview.SetFace(m_strFontFace);
  UpdatePreviewFont();
}

void CSettingLyricsDlg::OnToolBarScheme(int scheme) {
  if (scheme < 0 || scheme > 3) return;
  m_nScheme = scheme;
  m_cbScheme.SetCurSel(scheme);
  m_edPreview.SetScheme(scheme);
  m_edPreview.Invalidate();
}

void CSettingLyricsDlg::ApplyToLyrics() {
  const int size = kSizes[m_nSizeIndex];
  if (m_pToolBar) {
    m_pToolBar->ApplyStyle(m_strFontFace, size, m_nScheme);
    return;
  }
  // Without desktop lyrics the choice is still kept for them.
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
  conf.m_strFontName = m_strFontFace;
  conf.m_nFontSize = size;
  conf.m_nColorScheme = m_nScheme;
}
