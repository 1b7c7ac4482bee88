#pragma once
// The desktop-lyrics toolbar: shown centred above the desktop-lyrics window while the mouse is
// over either of them, with four colour-scheme buttons (1197 to 1200 for schemes 0 to 3), a
// list of font faces (1202) and a close button (1201). It also carries the style operation
// with which the lyrics settings page applies a face, a size and a scheme: they go to the
// configuration and restyle the desktop lyrics.
//
// The desktop-lyrics window owns it and creates its window. Threading: user-interface thread
// only.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/win/AfxGdi.h"
#include "platform/win/ComboBox.h"
#include "ui/SkinDialog.h"

class CHoverButtonEx;
class CKLrcChildDlg;

// What the toolbar tells the lyrics settings page, so that the page's lists and preview follow
// a face or a scheme picked on the toolbar. The page implements it and registers with
// CFloatLrcCtrlBar::SetSettingsPage. User-interface thread only.
class ILyricsSettingsPage {
 public:
  virtual ~ILyricsSettingsPage() = default;
  // The toolbar's face list chose item `index`, named `face`.
  virtual void OnToolBarFace(int index, const QString& face) = 0;
  // Colour scheme `scheme` was chosen (already in CVTConf::m_nColorScheme).
  virtual void OnToolBarScheme(int scheme) = 0;
};

class CFloatLrcCtrlBar : public CSkinDialog {
 public:
  static constexpr UINT IDD = 163;
  static constexpr UINT kFirstSchemeId = 1197;  // + scheme 0 to 3
  static constexpr UINT kCloseId = 1201;
  static constexpr UINT kFaceListId = 1202;
  static constexpr int kSchemeCount = 4;

  // `pLyricsWnd` is the desktop-lyrics window that owns the toolbar.
  explicit CFloatLrcCtrlBar(CKLrcChildDlg* pLyricsWnd);
  ~CFloatLrcCtrlBar() override;

  BOOL OnInitDialog() override;

  // Stores face, size (pixels) and scheme in the configuration, gives the desktop lyrics the
  // size, selects the face when the list offers it (exact, case-sensitive) and uses it, redraws
  // the desktop lyrics and posts the scheme's command to itself. A scheme outside 0 to 3 is stored, and drawn modulo 4, but
  // posts no command.
  void ApplyStyle(const QString& face, int size, int scheme);
  // Redraws the desktop-lyrics window.
  void RedrawLyrics();
  // The lyrics settings page (not owned; NULL unregisters it).
  void SetSettingsPage(ILyricsSettingsPage* page) { m_pSettingsPage = page; }

  // The font families the face list offers: those whose names begin neither with '@' nor
  // with a Latin capital, in the order given.
  static QStringList OfferedFaces(const QStringList& families);

  CFont m_font;
  std::vector<std::unique_ptr<CHoverButtonEx>> m_arrSchemeButtons;
  std::unique_ptr<CHoverButtonEx> m_pCloseButton;
  std::unique_ptr<CComboBox> m_pFaceCombo;

 protected:
  afx_msg void OnScheme(UINT nID);
  afx_msg void OnClose();
  afx_msg void OnFaceChange();
  DECLARE_MESSAGE_MAP()

 private:
  // The face field as wide as its longest face, the bar and its close button making room.
  void FitFaceField();

  CKLrcChildDlg* m_pLyricsWnd;
  ILyricsSettingsPage* m_pSettingsPage = nullptr;
};
