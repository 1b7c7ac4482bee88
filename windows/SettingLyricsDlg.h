#pragma once
// The settings page of the desktop lyrics: face, size and colour scheme, with a live preview.
// The choice is handed to the desktop-lyrics toolbar (CFloatLrcCtrlBar::ApplyStyle) when the
// settings dialog applies this page, and the page follows a face or a scheme picked on that
// toolbar. The configuration is read once, when the page is made. A child page of CSettingDlg;
// user-interface thread.

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/LyricPreviewEdit.h"

#include <QString>

class CSettingLyricsDlg : public CDialog, public ILyricsSettingsPage {
 public:
  static constexpr UINT IDD = 159;
  // The text heights of "大", "中" and "小", in pixels, in the size combo's order.
  static constexpr int kSizes[3] = {60, 48, 36};

  explicit CSettingLyricsDlg(CWnd* pParent = nullptr);
  ~CSettingLyricsDlg() override;

  BOOL OnInitDialog() override;
  // Enter and Escape are swallowed.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The desktop-lyrics toolbar (not owned): ApplyToLyrics hands it the choice and the page
  // registers with it to follow its picks. It must outlive the page or be unset (null) before it
  // goes; without one the choice is only stored in the configuration.
  void SetLyricsToolBar(CFloatLrcCtrlBar* toolBar);
  // Hands the face, the size in pixels and the scheme to the desktop lyrics.
  void ApplyToLyrics();
  // A face or scheme picked on the toolbar: the page shows it and keeps it for its next Apply,
  // so that Apply hands over what the page shows. An unlisted face leaves the combo as it is; an
  // empty one, or a scheme outside 0 to 3, changes nothing.
  void OnToolBarFace(int index, const QString& face) override;
  void OnToolBarScheme(int scheme) override;

  CComboBox m_cbFont;
  CComboBox m_cbSize;
  CComboBox m_cbScheme;
  CLyricPreviewEdit m_edPreview;
  CFont m_font;
  QString m_strFontFace = QStringLiteral("宋体");
  int m_nSizeIndex = 1;
  int m_nScheme = 0;
  int m_nDefaultFontIndex = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFontChange();
  afx_msg void OnSizeChange();
  afx_msg void OnSchemeChange();
  afx_msg void OnRestoreDefaults();
  DECLARE_MESSAGE_MAP()

 private:
  void LoadFromConfig();
  void FillFonts();
  void UpdatePreviewFont();

  CFloatLrcCtrlBar* m_pToolBar = nullptr;
};

// Whether the face list offers a font family: not a vertical font ('@') nor one whose name
// begins with a capital Latin letter (the Chinese families are enumerated by their Chinese
// names).
bool IsListedLyricsFace(const QString& family);
