#include "windows/FloatLrcCtrlBar.h"

#include <QStringList>
#include <mutex>

#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/win/ComboCueBanner.h"
#include "ui/HoverButtonEx.h"
#include "ui/UIFont.h"
#include "ui/VTUIRender.h"
#include "windows/KLrcChildDlg.h"

namespace {

constexpr int kFaceFontHeight = 22;
constexpr int kButtonAlpha = 255;

// A popup without controls, 185 x 15 dialog units of "MS Shell Dlg" 8.
void RegisterToolBarTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CFloatLrcCtrlBar::IDD;
    t.style = DS_SETFONT | WS_POPUP;
    t.cx = 185, t.cy = 15;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

// Runs `use` on the configuration under its lock: a thread may be saving it.
template <class Use>
void WithConfiguration(Use use) {
  CVTConf* conf = CVTConf::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(conf->m_lock);
  use(*conf);
}

int CollectFamily(const LOGFONT* logFont, const TEXTMETRIC*, DWORD, LPARAM lParam) {
  reinterpret_cast<QStringList*>(lParam)->append(logFont->lfFaceName);
  return 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFloatLrcCtrlBar, CSkinDialog)
  ON_COMMAND_RANGE(CFloatLrcCtrlBar::kFirstSchemeId, CFloatLrcCtrlBar::kFirstSchemeId + CFloatLrcCtrlBar::kSchemeCount - 1,
                   &CFloatLrcCtrlBar::OnScheme)
  ON_BN_CLICKED(CFloatLrcCtrlBar::kCloseId, &CFloatLrcCtrlBar::OnClose)
  ON_CBN_SELCHANGE(CFloatLrcCtrlBar::kFaceListId, &CFloatLrcCtrlBar::OnFaceChange)
END_MESSAGE_MAP()

CFloatLrcCtrlBar::CFloatLrcCtrlBar(CKLrcChildDlg* pLyricsWnd)
    : CSkinDialog(IDD, nullptr),
      m_pCloseButton(std::make_unique<CHoverButtonEx>()),
      m_pFaceCombo(std::make_unique<CComboBox>()),
      m_pLyricsWnd(pLyricsWnd) {
  RegisterToolBarTemplate();
  for (int i = 0; i < kSchemeCount; ++i) m_arrSchemeButtons.push_back(std::make_unique<CHoverButtonEx>());
}

CFloatLrcCtrlBar::~CFloatLrcCtrlBar() { DestroyWindow(); }

QStringList CFloatLrcCtrlBar::OfferedFaces(const QStringList& families) {
  QStringList offered;
  for (const QString& family : families) {
    if (family.isEmpty() || family[0] == u'@' || (family[0] >= u'A' && family[0] <= u'Z')) continue;
    offered.append(family);
  }
  return offered;
}

BOOL CFloatLrcCtrlBar::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  CreateUIFont(m_font, kFaceFontHeight, g_UIText.DefaultFontFace, FALSE);
  SetDragAnywhere(FALSE);

  QStringList families;
  {
    CClientDC dc(this);
    ::EnumFontFamilies(dc.GetSafeHdc(), QString(), CollectFamily, reinterpret_cast<LPARAM>(&families));
  }
  QString face;
  int size = 0;
  int scheme = 0;
  WithConfiguration([&](CVTConf& conf) {
    if (conf.m_strFontName.isEmpty() && families.contains(g_UIText.FontYouYuan.Str())) conf.m_strFontName = g_UIText.FontYouYuan;
    if (conf.m_strFontName.isEmpty()) conf.m_strFontName = g_UIText.DefaultFontFace;
    face = conf.m_strFontName;
    size = conf.m_nFontSize;
    scheme = conf.m_nColorScheme;
  });
  // The lyrics window read the configuration before the face was chosen here: it draws with it.
  if (m_pLyricsWnd && m_pLyricsWnd->m_strFontFace.isEmpty()) m_pLyricsWnd->m_strFontFace = face;

  CVTUIRender render;
  render.RenderHoverButton(this, m_pCloseButton.get(), kCloseId, kButtonAlpha, FALSE, TRUE);
  for (int i = 0; i < kSchemeCount; ++i)
    render.RenderHoverButton(this, m_arrSchemeButtons[i].get(), kFirstSchemeId + i, kButtonAlpha, TRUE, FALSE);
  render.RenderCombo(this, m_pFaceCombo.get(), kFaceListId);
  for (const QString& face : OfferedFaces(families)) m_pFaceCombo->AddString(face);
  m_pFaceCombo->SetFont(m_font, TRUE);
  FitFaceField();

  ApplyStyle(face, size, scheme);
  // A face the list does not offer (one this system lacks) is drawn with a substitute: the field
  // names the substitute, as the settings page does, rather than a face that is not there.
  SetComboCueBanner(*m_pFaceCombo, FaceInUse(m_pLyricsWnd ? m_pLyricsWnd->m_strFontFace : face));
  EnableThemeReload();
  return TRUE;
}

void CFloatLrcCtrlBar::FitFaceField() {
  CRect field;
  m_pFaceCombo->GetWindowRect(&field);
  ScreenToClient(&field);
  const int extra = m_pFaceCombo->GetWidthForLines() - field.Width();
  if (extra <= 0) return;
  m_pFaceCombo->MoveWindow(field.left, field.top, field.Width() + extra, field.Height());
  CRect close;
  m_pCloseButton->GetWindowRect(&close);
  ScreenToClient(&close);
  if (close.left >= field.left) close.OffsetRect(extra, 0);
  m_pCloseButton->MoveWindow(&close);
  CRect bar;
  GetWindowRect(&bar);
  SetWindowPos(nullptr, 0, 0, bar.Width() + extra, bar.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFloatLrcCtrlBar::ApplyStyle(const QString& face, int size, int scheme) {
  WithConfiguration([&](CVTConf& conf) {
    conf.m_strFontName = face;
    conf.m_nFontSize = size;
    conf.m_nColorScheme = scheme;
  });
  // The size shows at once, not only from the next start.
  if (m_pLyricsWnd) m_pLyricsWnd->SetTextSize(size);
  for (int i = 0; i < m_pFaceCombo->GetCount(); ++i) {
    QString item;
    m_pFaceCombo->GetLBText(i, item);
    if (item == face) {  // exact and case-sensitive, unlike the list's own search
      m_pFaceCombo->SetCurSel(i);
      OnFaceChange();
      break;
    }
  }
  RedrawLyrics();
  // The scheme is applied as its button would apply it. Ids past the scheme buttons belong to
  // other controls (1201 closes the lyrics), so only a scheme of 0 to 3 has a command.
  if (scheme >= 0 && scheme < kSchemeCount) PostMessage(WM_COMMAND, MAKEWPARAM(kFirstSchemeId + scheme, BN_CLICKED), 0);
}

void CFloatLrcCtrlBar::RedrawLyrics() {
  if (m_pLyricsWnd) m_pLyricsWnd->Redraw();
}

void CFloatLrcCtrlBar::OnScheme(UINT nID) {
  const int scheme = static_cast<int>(nID - kFirstSchemeId);
  WithConfiguration([scheme](CVTConf& conf) { conf.m_nColorScheme = scheme; });
  if (scheme >= 0 && scheme < kSchemeCount) {
    for (int i = 0; i < kSchemeCount; ++i) m_arrSchemeButtons[i]->SetCheck(i == scheme ? 1 : 0);
  }
  RedrawLyrics();
  if (m_pSettingsPage) m_pSettingsPage->OnToolBarScheme(scheme);
}

void CFloatLrcCtrlBar::OnClose() {
  if (m_pLyricsWnd) m_pLyricsWnd->ShowLyrics(SW_HIDE);
}

void CFloatLrcCtrlBar::OnFaceChange() {
  if (!m_pLyricsWnd) return;
  const int selected = m_pFaceCombo->GetCurSel();
  if (selected < 0) return;
  QString face;
  m_pFaceCombo->GetLBText(selected, face);
  m_pLyricsWnd->m_strFontFace = face;
  // Kept for the next start, as a scheme picked here is.
  WithConfiguration([&face](CVTConf& conf) { conf.m_strFontName = face; });
  // The window shows only what it draws itself (a layered picture), so it is drawn again
  // rather than merely invalidated.
  m_pLyricsWnd->Redraw();
  m_pLyricsWnd->SetFocus();
  if (m_pSettingsPage) m_pSettingsPage->OnToolBarFace(selected, face);
}
