#pragma once
// CHeaderCtrl: the column headings of a list. Items have a text, a width, a format
// (HDF_LEFT, HDF_CENTER, HDF_RIGHT; HDF_OWNERDRAW draws them through WM_DRAWITEM to the
// parent, which reflects it to DrawItem) and an item value. The parent gets WM_NOTIFY:
// HDN_ITEMCLICK (with HDS_BUTTONS), HDN_ITEMCHANGED when the user drags a width,
// HDN_DIVIDERDBLCLICK and NM_RCLICK. User-interface thread.

#include "platform/win/Wnd.h"

struct HDITEM {
  UINT mask;        // HDI_WIDTH, HDI_TEXT, HDI_FORMAT, HDI_LPARAM
  int cxy;          // width
  QString pszText;  // read: at most cchTextMax - 1 characters when cchTextMax > 0
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
using LPHDITEM = HDITEM*;

struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;  // 0 left, 1 right, 2 middle
  HDITEM* pitem;
};

class CHeaderCtrl : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  // Returns the new item's index, -1 for failure.
  int InsertItem(int nPos, HDITEM* item) {
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int nPos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos))); }
  BOOL GetItem(int nPos, HDITEM* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int nPos, HDITEM* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int nIndex, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(rect)));
  }

  // Draws an HDF_OWNERDRAW item; itemID is its index.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
