/*
 * Holds one tooltip control for a button and rebuilds it on demand. Set creates the control and
 * its tool when missing, Renew throws the control away and calls Set with the remembered text, and
 * Relay passes it the button's messages.
 */
#include "ui/ButtonToolTip.h"

namespace {

constexpr UINT kToolId = 1;
constexpr int kToolTipDelayMs = 2000;

}  // namespace

void CButtonToolTip::Set(CWnd* button, const QString& text, BOOL activate) {
  if (text.isEmpty()) return;
  if (!m_pControl) {
    m_pControl = std::make_unique<CToolTipCtrl>();
    m_pControl->Create(button, 0);
    m_pControl->Activate(TRUE);
  }
  m_text = text;
  // The tool is added once; later texts reach it through the same id.
  if (m_pControl->GetToolCount() == 0) {
    CRect client;
    button->GetClientRect(&client);
    m_pControl->AddTool(button, text, &client, kToolId);
  }
  m_pControl->UpdateTipText(text, button, kToolId);
  m_pControl->SetDelayTime(TTDT_AUTOMATIC, kToolTipDelayMs);
  m_pControl->Activate(activate);
}

void CButtonToolTip::Renew(CWnd* button) {
  // Delete keeps m_text, so Set can use it again; with no text yet, no control is made.
  Delete();
  Set(button, m_text, TRUE);
  if (m_pControl && m_pControl->m_hWnd) m_pControl->Update();
}

void CButtonToolTip::Relay(MSG* msg) {
  if (m_pControl && m_pControl->m_hWnd) m_pControl->RelayEvent(msg);
}

void CButtonToolTip::Delete() {
  if (!m_pControl) return;
  if (m_pControl->m_hWnd) m_pControl->DestroyWindow();
  m_pControl.reset();
}
