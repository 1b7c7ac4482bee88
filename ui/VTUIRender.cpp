/*
 * Creates the windows of controls whose objects the caller supplies, taking position and image
 * mostly from the layout table by control id. The table has to be loaded before these calls, since
 * an id without an entry gets an empty rectangle at the origin. An object that already has a
 * window is never created twice, but what else a repeated call does differs: some functions return
 * at once, the edit and the hover button are moved to their current layout, and others set their
 * images again.
 */
#include "ui/VTUIRender.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "ui/PictureEx.h"
#include "ui/SkinDialog.h"
#include "ui/SkinPosManage.h"
#include "ui/UIFont.h"
#include "ui/VTSkinEngine.h"
#include "ui/WndDirectUI.h"
#include "ui/XTHyperLink.h"

namespace {

constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSliderStyle = kChildVisible | 0x100;
// WS_CHILD, WS_VISIBLE, WS_VSCROLL, CBS_DISABLENOSCROLL, CBS_DROPDOWNLIST.
constexpr DWORD kComboStyle = 0x50200803;
constexpr COLORREF kMagentaKey = 0x00FF00FF;
constexpr int kEditFontHeight = 14;
constexpr int kRollTextBackColor = 15;
constexpr COLORREF kRollTextColor = 0x00FFFFFF;
constexpr int kRollTextFontHeight = 20;
constexpr int kRollTextIntervalMs = 100;
constexpr int kRollTextStep = 1;

bool HasWindow(const CWnd* control) { return control->m_hWnd != nullptr; }

// One font for every edit the factory makes; it lives as long as the program.
HFONT EditFont() {
  static CFont font;
  // Made at the first call with the face configured at that moment; a later change of the default
  // face does not reach it. If creation fails, m_hObject stays null and the next call tries again.
  if (!font.m_hObject) CreateUIFont(font, kEditFontHeight, g_UIText.DefaultFontFace, FALSE);
  return font;
}

}  // namespace

// A parent that is null or has no window counts as an empty client area, so an entry anchored to
// the top-left still gets its place, while the other alignments are reckoned from a width and
// height of 0.
CRect CVTUIRender::LayoutRect(CWnd* parent, UINT id) {
  CRect client(0, 0, 0, 0);
  if (parent && parent->m_hWnd) parent->GetClientRect(&client);
  CRect rect(0, 0, 0, 0);
  CSkinPosManage::GetInstance()->CalcRect(&client, &rect, static_cast<int>(id));
  return rect;
}

QString CVTUIRender::EntryImage(UINT id) {
  const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(id));
  if (!entry) return QString();
  // Joined without a separator, so the skin path has to end with one. An entry that has no image
  // name yields the bare skin path, not an empty string.
  return CVTConf::GetInstance()->m_strSkinPath + entry->name;
}

void CVTUIRender::RenderDialog(CWnd* parent, CDialog* dialog, UINT templateId) {
  if (!dialog || HasWindow(dialog)) return;
  dialog->Create(templateId, parent);
}

// The template id doubles as the key into the layout table. The background is set on every call
// that finds an entry, and before Create, so it is already in place when the new window gets its
// first messages.
void CVTUIRender::RenderSkinDialog(CWnd* parent, CSkinDialog* dialog, UINT templateId, int) {
  if (!dialog) return;
  if (CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(templateId))) {
    dialog->SetBackgroundImage(EntryImage(templateId));
  }
  if (!HasWindow(dialog)) dialog->Create(templateId, parent);
}

void CVTUIRender::RenderWindowAt(CWnd* parent, CWnd* window, const CRect& rect, UINT id, DWORD extraStyle) {
  if (!window || HasWindow(window)) return;
  window->Create(QString(), QString(), kChildVisible | extraStyle, rect, parent, id);
}

void CVTUIRender::RenderWindow(CWnd* parent, CWnd* window, UINT id) {
  if (!window) return;
  RenderWindowAt(parent, window, LayoutRect(parent, id), id, 0);
}

// ownerData counts only at creation, since a list control cannot gain or lose LVS_OWNERDATA
// afterwards.
void CVTUIRender::RenderListAt(CWnd* parent, CEditList* list, const CRect& rect, UINT id, BOOL ownerData) {
  if (!list || HasWindow(list)) return;
  list->Create(kChildVisible | (ownerData ? LVS_OWNERDATA : 0), rect, parent, id);
}

void CVTUIRender::RenderDirectUI(CWnd* parent, CWndDirectUI* tree, const CRect& rect, UINT id) {
  if (!tree) return;
  if (!HasWindow(tree)) tree->Create(rect, parent, id);
  // Done for an existing window too, so a repeated call picks up a changed header image, although
  // it leaves the window's rectangle alone.
  const QString header = EntryImage(id);
  if (!header.isEmpty()) tree->SetHeaderBitmap(header);
}

void CVTUIRender::RenderCombo(CWnd* parent, CComboBox* combo, UINT id) {
  if (!combo) return;
  if (!HasWindow(combo)) combo->Create(kComboStyle, LayoutRect(parent, id), parent, id);
  combo->SetExtendedUI(TRUE);
}

void CVTUIRender::RenderEdit(CWnd* parent, CEdit* edit, UINT id, DWORD extraStyle) {
  if (!edit) return;
  const CRect rect = LayoutRect(parent, id);
  // A repeated call is a new layout pass: the edit moves to its rectangle for the parent's present
  // size, and extraStyle is ignored.
  if (HasWindow(edit)) {
    edit->MoveWindow(&rect);
    edit->Invalidate();
    return;
  }
  edit->Create(kChildVisible | WS_TABSTOP | extraStyle, rect, parent, id);
  // Setting a font does not hand over its ownership, so the shared font has to outlive the edits
  // that use it.
  edit->SetFont(EditFont(), TRUE);
}

void CVTUIRender::RenderLink(CWnd* parent, CXTHyperLink* link, UINT id, BOOL endEllipsis) {
  if (!link || HasWindow(link)) return;
  link->Create(QString(), kChildVisible | (endEllipsis ? SS_ENDELLIPSIS : 0), LayoutRect(parent, id), parent, id);
}

void CVTUIRender::RenderButton(CWnd* parent, CButton* button, UINT id, BOOL checkBox) {
  if (!button || HasWindow(button)) return;
  button->Create(QString(), kChildVisible | (checkBox ? BS_AUTOCHECKBOX : 0), LayoutRect(parent, id), parent, id);
}

void CVTUIRender::RenderSlider(CWnd* parent, CBitmapSlider* slider, UINT id, const QString& basePath,
                               BOOL vertical, BOOL buffer) {
  if (!slider) return;
  if (!HasWindow(slider)) {
    // Created with an empty rectangle and without a look at the layout table, so the caller has to
    // place the slider. Range and margins are set here only, and a repeated call keeps them.
    slider->Create(QString(), QString(), kSliderStyle, CRect(0, 0, 0, 0), parent, id);
    slider->SetRange(0, 100, FALSE);
    slider->SetMargin(0, 0, 0, 0);
  }
  // The pictures are set on every call. Their names come from the base path: "volume" would give
  // "volume_back.bmp", "volume_active.bmp" and "volume_thumb.bmp", plus "volume_buffer.bmp" when a
  // buffer is wanted.
  slider->SetBitmapChannel(basePath + QStringLiteral("_back.bmp"), basePath + QStringLiteral("_active.bmp"), TRUE,
                           kMagentaKey, 0, 0);
  slider->SetBitmapThumb(basePath + QStringLiteral("_thumb.bmp"), TRUE, kMagentaKey);
  if (buffer) slider->SetBitmapBuffer(basePath + QStringLiteral("_buffer.bmp"), TRUE, kMagentaKey, 0, 0);
  slider->SetDrawFocusRect(FALSE, FALSE);
  // Vertical is only ever switched on here; passing FALSE later does not turn the slider back.
  if (vertical) slider->SetVertical(TRUE);
}

void CVTUIRender::RenderRollText(CWnd* parent, CHRollText* rollText, UINT id) {
  if (!rollText) return;
  const CRect rect = LayoutRect(parent, id);
  if (!HasWindow(rollText)) rollText->Create(QString(), QString(), kChildVisible, rect, parent, id);
  // The parameters are passed on every call, so a repeated one brings in the current rectangle and
  // the background colour of the current theme. The text colour is fixed and does not follow the
  // theme.
  RollTextParams params;
  params.hParent = parent ? parent->m_hWnd : nullptr;
  params.nWidth = rect.Width();
  params.nHeight = rect.Height();
  params.x = rect.left;
  params.y = rect.top;
  params.clrBack = GetSkinColor(kRollTextBackColor);
  params.clrText = kRollTextColor;
  params.strFontFace = QStringLiteral("微软雅黑");
  params.nFontHeight = kRollTextFontHeight;
  params.bBold = FALSE;
  rollText->SetParams(&params);
  rollText->SetSpeed(kRollTextIntervalMs, kRollTextStep);
  rollText->SetBackImage(EntryImage(id));
}

void CVTUIRender::RenderPicture(CWnd* parent, CPictureEx* picture, UINT id) {
  if (!picture || HasWindow(picture)) return;
  // Created without WS_VISIBLE, unlike the other controls here, so it stays hidden until something
  // shows it.
  picture->Create(QString(), WS_CHILD, LayoutRect(parent, id), parent, id);
  const QString path = EntryImage(id);
  // An empty picture shows the window's skin behind it.
  if (!picture->LoadFile(path)) TraceUnusableSkinPicture(path);
  picture->StartDrawing();
}

void CVTUIRender::RenderPicView(CWnd* parent, CPicView* view, UINT id) {
  if (!view) return;
  // The rectangle is used only at creation, whereas the default image below is replaced on every
  // call.
  if (!HasWindow(view)) view->Create(QString(), QString(), kChildVisible, LayoutRect(parent, id), parent, id);
  view->SetDefaultImage(EntryImage(id));
}

void CVTUIRender::RenderHoverButton(CWnd* parent, CHoverButtonEx* button, UINT id, int alpha, BOOL twoState,
                                   BOOL themeReload) {
  if (!button) return;
  const CRect rect = LayoutRect(parent, id);
  // On a repeated call only the position is renewed; alpha, twoState, themeReload and the image
  // keep what the first call gave them.
  if (HasWindow(button)) {
    button->MoveWindow(&rect);
    button->Invalidate();
    return;
  }
  // Alpha and theme reloading are set before the window exists, so they already hold for its first
  // messages and for the image loaded afterwards.
  button->SetAlpha(alpha);
  button->SetThemeReload(themeReload);
  button->Create(QString(), kChildVisible | (twoState ? BS_AUTOCHECKBOX : 0), rect, parent, id);
  button->LoadBitmap(EntryImage(id));
  button->SetTransparentColor(kMagentaKey);
  button->Invalidate(TRUE);
  // Paints at once instead of waiting for the message loop to deliver the pending paint.
  button->UpdateWindow();
}
