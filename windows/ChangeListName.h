#pragma once
// The name of a new play list, or the new name of a list. It starts with the node's name when
// a node is set, else with the caller's text; OK refuses an empty name and otherwise renames
// the node (storing it is the caller's work) or hands the text back verbatim. Modal, top-most,
// on the caller's stack; user-interface thread.

#include "platform/win/AfxWin.h"

#include <QString>

class IVTNode;

class CChangeListName : public CDialog {
 public:
  static constexpr UINT IDD = 187;

  explicit CChangeListName(CWnd* pParent = nullptr);

  // The caller's name text, shown at start and replaced by the entered name on OK.
  void SetNameBuffer(QString* name) { m_pName = name; }
  // The node to rename; it wins over a name buffer.
  void SetNode(IVTNode* node) { m_pNode = node; }

  BOOL OnInitDialog() override;
  void OnOK() override;

  CEdit m_edName;
  QString* m_pName = nullptr;
  IVTNode* m_pNode = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
