#pragma once
// The list-info bar below the song list (template 131, the bottom pane of the main window's
// list splitter): three skinned buttons, of which the tree selection shows a set per list —
// new random songs (1035), add songs (1036) and remove songs (1037). Their commands run on the
// main window (the bar's ancestor), which decides by the current node what they do.
//
// Threading: user-interface thread only.

#include "ui/SkinDialog.h"

#include <memory>

class CHoverButtonEx;
class CVelotuneDlg;

class CListInfoWnd : public CSkinDialog {
 public:
  static constexpr UINT IDD = 131;
  static constexpr UINT kIdRefresh = 1035;
  static constexpr UINT kIdAdd = 1036;
  static constexpr UINT kIdRemove = 1037;

  CListInfoWnd();
  ~CListInfoWnd() override;

  BOOL OnInitDialog() override;

  // The button sets; the buttons not named are hidden.
  void ShowRemoveOnly();   // 1037
  void ShowAddRemove();    // 1036, 1037
  void ShowRefreshOnly();  // 1035

  std::unique_ptr<CHoverButtonEx> m_pBtnRefresh;
  std::unique_ptr<CHoverButtonEx> m_pBtnAdd;
  std::unique_ptr<CHoverButtonEx> m_pBtnRemove;

 protected:
  afx_msg void OnRefresh();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowButtons(BOOL refresh, BOOL add, BOOL remove);
  // The main window this bar lies in (its nearest such ancestor), or null.
  CVelotuneDlg* MainWindow() const;
};
