#include "windows/ListInfoWnd.h"

#include "controller/MainDlg.h"
#include "ui/HoverButtonEx.h"
#include "ui/VTUIRender.h"
#include "windows/VelotuneDlg.h"

namespace {

constexpr int kButtonAlpha = 255;

// A child without controls of its own, 200 x 30 dialog units of "MS Shell Dlg" 8; the
// splitter sizes it.
void RegisterListInfoTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CListInfoWnd::IDD;
    t.style = DS_SETFONT | WS_CHILD;
    t.cx = 200, t.cy = 30;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CListInfoWnd, CSkinDialog)
  ON_BN_CLICKED(CListInfoWnd::kIdRefresh, &CListInfoWnd::OnRefresh)
  ON_BN_CLICKED(CListInfoWnd::kIdAdd, &CListInfoWnd::OnAdd)
  ON_BN_CLICKED(CListInfoWnd::kIdRemove, &CListInfoWnd::OnRemove)
END_MESSAGE_MAP()

CListInfoWnd::CListInfoWnd()
    : CSkinDialog(IDD, nullptr),
      m_pBtnRefresh(std::make_unique<CHoverButtonEx>()),
      m_pBtnAdd(std::make_unique<CHoverButtonEx>()),
      m_pBtnRemove(std::make_unique<CHoverButtonEx>()) {
  RegisterListInfoTemplate();
}

CListInfoWnd::~CListInfoWnd() { DestroyWindow(); }

BOOL CListInfoWnd::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  CVTUIRender render;
  render.RenderHoverButton(this, m_pBtnRefresh.get(), kIdRefresh, kButtonAlpha, FALSE, TRUE);
  render.RenderHoverButton(this, m_pBtnAdd.get(), kIdAdd, kButtonAlpha, FALSE, TRUE);
  render.RenderHoverButton(this, m_pBtnRemove.get(), kIdRemove, kButtonAlpha, FALSE, TRUE);
  return TRUE;
}

void CListInfoWnd::ShowButtons(BOOL refresh, BOOL add, BOOL remove) {
  m_pBtnRefresh->ShowWindow(refresh ? SW_SHOW : SW_HIDE);
  m_pBtnAdd->ShowWindow(add ? SW_SHOW : SW_HIDE);
  m_pBtnRemove->ShowWindow(remove ? SW_SHOW : SW_HIDE);
}

void CListInfoWnd::ShowRemoveOnly() { ShowButtons(FALSE, FALSE, TRUE); }
void CListInfoWnd::ShowAddRemove() { ShowButtons(FALSE, TRUE, TRUE); }
void CListInfoWnd::ShowRefreshOnly() { ShowButtons(TRUE, FALSE, FALSE); }

CVelotuneDlg* CListInfoWnd::MainWindow() const {
  for (CWnd* window = GetParent(); window; window = window->GetParent())
    if (auto* main = dynamic_cast<CVelotuneDlg*>(window)) return main;
  return nullptr;
}

void CListInfoWnd::OnRefresh() {
  if (CVelotuneDlg* main = MainWindow()) main->LoadRandomSongs(main->Controller().GetCurNode());
}

void CListInfoWnd::OnAdd() {
  if (CVelotuneDlg* main = MainWindow()) main->OnListInfoAdd();
}

void CListInfoWnd::OnRemove() {
  if (CVelotuneDlg* main = MainWindow()) main->OnListInfoRemove();
}
