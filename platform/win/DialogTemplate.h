#pragma once
// Dialog templates described in code, in the terms of a resource script: a caption, styles,
// a size in dialog units of the template's font, and the controls with their ids, classes,
// styles and positions in dialog units.
//
//   DialogTemplate t;
//   t.id = 102;
//   t.caption = QStringLiteral("Update");
//   t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
//   t.cx = 251, t.cy = 160, t.fontFace = "MS Shell Dlg", t.pointSize = 9;
//   t.items = {dlg::ListBox(1004, 93, 5, 155, 86, WS_VSCROLL | WS_TABSTOP),
//              dlg::DefPushButton("Start", 1005, 204, 137, 44, 14)};
//   RegisterDialogTemplate(t);
//
// A dialog unit is a quarter of the font's average character width horizontally and an
// eighth of its height vertically (Win32's dialog base units). User-interface thread.

#include <QFont>
#include <QString>
#include <vector>

#include "platform/win/WinGeometry.h"
#include "platform/win/WinStyles.h"

struct DialogItem {
  QString text;
  int id = 0;
  QString className;  // a window class name ("BUTTON", "EDIT", ... or a registered one)
  DWORD style = 0;    // WS_CHILD is implied
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD exStyle = 0;
};

struct DialogTemplate {
  UINT id = 0;
  QString caption;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  // The font (with DS_SETFONT); none: the application's font.
  QString fontFace;
  int pointSize = 0;
  std::vector<DialogItem> items;
};

// Adds a template, replacing one with the same id. Returns true (for static registration).
bool RegisterDialogTemplate(DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(UINT id);

// The font a template's dialog and controls use: its face at `pointSize` points on a
// 96-dots-per-inch screen.
QFont DialogTemplateFont(const DialogTemplate& dialogTemplate);
// Win32's dialog base units of a font: the average character width of "A"-"Z" and "a"-"z"
// (rounded) and the character height, in pixels.
CSize DialogBaseUnits(const QFont& font);
// Converts the four coordinates of a rectangle from dialog units of `font` to pixels.
void DialogUnitsToPixels(const QFont& font, RECT* rect);

// Control statements with a resource script's default styles; `style` adds to them and
// WS_CHILD | WS_VISIBLE are always set.
namespace dlg {
DialogItem Control(const QString& text, int id, const QString& className, DWORD style, short x,
                   short y, short cx, short cy, DWORD exStyle = 0);
DialogItem LText(const QString& text, int id, short x, short y, short cx, short cy,
                 DWORD style = 0, DWORD exStyle = 0);
DialogItem CText(const QString& text, int id, short x, short y, short cx, short cy,
                 DWORD style = 0, DWORD exStyle = 0);
DialogItem RText(const QString& text, int id, short x, short y, short cx, short cy,
                 DWORD style = 0, DWORD exStyle = 0);
DialogItem PushButton(const QString& text, int id, short x, short y, short cx, short cy,
                      DWORD style = 0, DWORD exStyle = 0);
DialogItem DefPushButton(const QString& text, int id, short x, short y, short cx, short cy,
                         DWORD style = 0, DWORD exStyle = 0);
DialogItem AutoCheckBox(const QString& text, int id, short x, short y, short cx, short cy,
                        DWORD style = 0, DWORD exStyle = 0);
DialogItem AutoRadioButton(const QString& text, int id, short x, short y, short cx, short cy,
                           DWORD style = 0, DWORD exStyle = 0);
DialogItem GroupBox(const QString& text, int id, short x, short y, short cx, short cy,
                    DWORD style = 0, DWORD exStyle = 0);
DialogItem EditText(int id, short x, short y, short cx, short cy, DWORD style = 0,
                    DWORD exStyle = 0);
DialogItem ListBox(int id, short x, short y, short cx, short cy, DWORD style = 0,
                   DWORD exStyle = 0);
DialogItem ComboBox(int id, short x, short y, short cx, short cy, DWORD style = 0,
                    DWORD exStyle = 0);
DialogItem ScrollBar(int id, short x, short y, short cx, short cy, DWORD style = 0,
                     DWORD exStyle = 0);
}  // namespace dlg
