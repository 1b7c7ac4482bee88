/*
 * Keeps the registered dialog templates by id, works out their fonts and dialog base units, and
 * builds the control entries that templates list. Templates are registered first and looked up by
 * id when a dialog is created; the dialog code then turns their units into pixels with the same
 * base units that DialogUnitsToPixels uses. The functions in dlg all end in Control, which only
 * fills a DialogItem and makes no window.
 */
#include "platform/win/DialogTemplate.h"

#include <QApplication>
#include <QFontMetrics>
#include <map>

namespace {

// The map is made on first use, so templates can be registered from static initialisers in
// whatever order those run.
std::map<UINT, DialogTemplate>& Templates() {
  static std::map<UINT, DialogTemplate> templates;
  return templates;
}

constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;

}  // namespace

bool RegisterDialogTemplate(DialogTemplate dialogTemplate) {
  // The id is copied first because the template is moved from in the next statement.
  const UINT id = dialogTemplate.id;
  Templates().insert_or_assign(id, std::move(dialogTemplate));
  return true;
}

// The pointer stays valid while other templates are added, as map nodes do not move; registering
// the same id again changes the template it points to.
const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

QFont DialogTemplateFont(const DialogTemplate& dialogTemplate) {
  if (dialogTemplate.fontFace.isEmpty() || dialogTemplate.pointSize <= 0) {
    return QApplication::font();
  }
  QFont font(dialogTemplate.fontFace);
  // Sized in pixels so that the screen's own resolution plays no part: 9 points give 9 * 96 / 72 =
  // 12 pixels.
  font.setPixelSize(MulDiv(dialogTemplate.pointSize, 96, 72));
  return font;
}

CSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int extent =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The text has 52 letters, so dividing by 26 gives twice the average width, and adding 1 before
  // halving rounds it: 390 pixels give 15, then 16 / 2 = 8.
  return CSize((extent / 26 + 1) / 2, metrics.height());
}

void DialogUnitsToPixels(const QFont& font, RECT* rect) {
  if (!rect) return;
  const CSize base = DialogBaseUnits(font);
  rect->left = MulDiv(rect->left, base.cx, 4);
  rect->right = MulDiv(rect->right, base.cx, 4);
  rect->top = MulDiv(rect->top, base.cy, 8);
  rect->bottom = MulDiv(rect->bottom, base.cy, 8);
}

namespace dlg {

// Styles are only ever added: a caller of the functions below cannot take away a default bit, and
// uses Control for a different set.
DialogItem Control(const QString& text, int id, const QString& className, DWORD style, short x,
                   short y, short cx, short cy, DWORD exStyle) {
  return DialogItem{text, id, className, style | kChildVisible, x, y, cx, cy, exStyle};
}

DialogItem LText(const QString& text, int id, short x, short y, short cx, short cy, DWORD style,
                 DWORD exStyle) {
  return Control(text, id, "STATIC", SS_LEFT | WS_GROUP | style, x, y, cx, cy, exStyle);
}

DialogItem CText(const QString& text, int id, short x, short y, short cx, short cy, DWORD style,
                 DWORD exStyle) {
  return Control(text, id, "STATIC", SS_CENTER | WS_GROUP | style, x, y, cx, cy, exStyle);
}

DialogItem RText(const QString& text, int id, short x, short y, short cx, short cy, DWORD style,
                 DWORD exStyle) {
  return Control(text, id, "STATIC", SS_RIGHT | WS_GROUP | style, x, y, cx, cy, exStyle);
}

DialogItem PushButton(const QString& text, int id, short x, short y, short cx, short cy,
                      DWORD style, DWORD exStyle) {
  return Control(text, id, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

DialogItem DefPushButton(const QString& text, int id, short x, short y, short cx, short cy,
                         DWORD style, DWORD exStyle) {
  return Control(text, id, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

DialogItem AutoCheckBox(const QString& text, int id, short x, short y, short cx, short cy,
                        DWORD style, DWORD exStyle) {
  return Control(text, id, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

DialogItem AutoRadioButton(const QString& text, int id, short x, short y, short cx, short cy,
                           DWORD style, DWORD exStyle) {
  return Control(text, id, "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP | style, x, y, cx, cy,
                 exStyle);
}

DialogItem GroupBox(const QString& text, int id, short x, short y, short cx, short cy, DWORD style,
                    DWORD exStyle) {
  return Control(text, id, "BUTTON", BS_GROUPBOX | style, x, y, cx, cy, exStyle);
}

DialogItem EditText(int id, short x, short y, short cx, short cy, DWORD style, DWORD exStyle) {
  return Control(QString(), id, "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy,
                 exStyle);
}

// Has no WS_TABSTOP by default, unlike the edit and combo boxes; the caller adds it when Tab
// should stop here.
DialogItem ListBox(int id, short x, short y, short cx, short cy, DWORD style, DWORD exStyle) {
  return Control(QString(), id, "LISTBOX", LBS_NOTIFY | WS_BORDER | style, x, y, cx, cy, exStyle);
}

DialogItem ComboBox(int id, short x, short y, short cx, short cy, DWORD style, DWORD exStyle) {
  return Control(QString(), id, "COMBOBOX", CBS_SIMPLE | WS_TABSTOP | style, x, y, cx, cy, exStyle);
}

// SBS_HORZ is 0, so passing SBS_VERT in the style is enough to get a vertical bar.
DialogItem ScrollBar(int id, short x, short y, short cx, short cy, DWORD style, DWORD exStyle) {
  return Control(QString(), id, "SCROLLBAR", SBS_HORZ | style, x, y, cx, cy, exStyle);
}

}  // namespace dlg
