#pragma once
// The control factory: turns a control id into a live control of a skinned window. Each
// operation places the control at the rectangle the layout table gives for the id inside the
// parent's client area (or at a given rectangle), creates its window when it has none, and
// loads its skin images (the layout entry's image in the skin folder, or files named from a
// base path). An id without a layout entry gives an empty rectangle and no entry image.
//
// Stateless: made on the stack, it keeps neither the parent nor the control, which belong to
// the caller. A null control does nothing. Creation failures are left to the controls (their
// setters work without a window). User-interface thread only.

#include <QString>

#include "platform/win/AfxWin.h"

class CBitmapSlider;
class CEditList;
class CHRollText;
class CHoverButtonEx;
class CPicView;
class CSkinDialog;
class CPictureEx;
class CWndDirectUI;
class CXTHyperLink;

class CVTUIRender {
 public:
  CVTUIRender() = default;
  virtual ~CVTUIRender() = default;

  // Creates the modeless dialog from its template when it has no window.
  void RenderDialog(CWnd* parent, CDialog* dialog, UINT templateId);
  // Sets the dialog's background to the entry image of its template id (when the layout has
  // that id; on every call) and creates the modeless dialog when it has no window. The dialog
  // keeps its own constant alpha, so `alpha` plays no part.
  void RenderSkinDialog(CWnd* parent, CSkinDialog* dialog, UINT templateId, int alpha);
  // Creates `window` through its own Create (no class, no title, WS_CHILD | WS_VISIBLE and
  // `extraStyle`) at `rect` when it has no window.
  void RenderWindowAt(CWnd* parent, CWnd* window, const CRect& rect, UINT id, DWORD extraStyle);
  // The same at the layout rectangle, without extra style; an existing window is not moved.
  void RenderWindow(CWnd* parent, CWnd* window, UINT id);
  // The song list at `rect` (WS_CHILD | WS_VISIBLE, LVS_OWNERDATA with `ownerData`) when it
  // has no window; an existing one is left alone.
  void RenderListAt(CWnd* parent, CEditList* list, const CRect& rect, UINT id, BOOL ownerData);
  // A drop-down list, unsorted, with the extended interface (set on every call).
  void RenderCombo(CWnd* parent, CComboBox* combo, UINT id);
  // An edit in the skin's default font, 14 pixels; an existing one moves to the layout
  // rectangle.
  void RenderEdit(CWnd* parent, CEdit* edit, UINT id, DWORD extraStyle);
  void RenderLink(CWnd* parent, CXTHyperLink* link, UINT id, BOOL endEllipsis);
  void RenderButton(CWnd* parent, CButton* button, UINT id, BOOL checkBox);
  // A slider with range 0 to 100, sized by its channel bitmap; every call loads
  // "<base>_back.bmp", "<base>_active.bmp", "<base>_thumb.bmp" and, with `buffer`,
  // "<base>_buffer.bmp" (magenta transparent). The caller positions it.
  void RenderSlider(CWnd* parent, CBitmapSlider* slider, UINT id, const QString& basePath, BOOL vertical,
                    BOOL buffer);
  // A marquee in white "微软雅黑" 20 on skin colour 15, one pixel every 100 ms, over the entry
  // image (set on every call); an existing one is not moved.
  void RenderRollText(CWnd* parent, CHRollText* rollText, UINT id);
  // An animated picture of the entry image, created hidden and started.
  void RenderPicture(CWnd* parent, CPictureEx* picture, UINT id);
  // A picture view whose default image (set on every call) is the entry image; an existing one
  // is not moved.
  void RenderPicView(CWnd* parent, CPicView* view, UINT id);
  // The navigation tree at `rect` when it has no window; every call sets its group-header
  // picture to the entry image of the id (kept as it is when the layout has no entry).
  void RenderDirectUI(CWnd* parent, CWndDirectUI* tree, const CRect& rect, UINT id);
  // A hover button with the entry image as its strip, shaped by magenta; an existing one moves
  // to the layout rectangle and repaints.
  void RenderHoverButton(CWnd* parent, CHoverButtonEx* button, UINT id, int alpha, BOOL twoState,
                         BOOL themeReload);

  // The control's rectangle in the parent's client area by the layout; empty without an entry.
  static CRect LayoutRect(CWnd* parent, UINT id);
  // The skin folder followed by the layout entry's image name; empty without an entry.
  static QString EntryImage(UINT id);
};
