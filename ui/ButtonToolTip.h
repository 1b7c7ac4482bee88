#pragma once
// The tooltip of an image button: made on first use with the button as parent, one tool over
// the button's client area, an automatic delay of 2000 ms. User-interface thread only.

#include <QString>
#include <memory>

#include "platform/win/ToolTipCtrl.h"

class CButtonToolTip {
 public:
  CButtonToolTip() = default;
  ~CButtonToolTip() { Delete(); }
  CButtonToolTip(const CButtonToolTip&) = delete;
  CButtonToolTip& operator=(const CButtonToolTip&) = delete;

  // An empty text changes nothing; otherwise makes the control when missing, sets the text
  // and (de)activates it.
  void Set(CWnd* button, const QString& text, BOOL activate);
  // A new control with the kept text, shown at once (each hover).
  void Renew(CWnd* button);
  void Relay(MSG* msg);
  void Delete();

 private:
  QString m_text;
  std::unique_ptr<CToolTipCtrl> m_pControl;
};
