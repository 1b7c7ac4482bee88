// The settings dialog's lyrics page and the desktop lyrics in the running player: linked by the
// player's own set-up, each follows what is chosen on the other.

#include "MainWindowFixture.h"

#include "core/VTConf.h"
#include "core/XmlAnsi.h"
#include "platform/win/ServiceHooks.h"
#include "ui/HoverButtonEx.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "windows/PlayerViews.h"
#include "windows/SettingDlg.h"
#include "windows/SettingLyricsDlg.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"

#include <tinyxml.h>

namespace {

constexpr UINT kMenuSettings = 13;
constexpr int kApplyButton = 1093;
constexpr int kFontCombo = 1148, kSizeCombo = 1150, kSchemeCombo = 1152;

void Notify(CWnd& parent, int id, UINT code) {
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(parent.m_hWnd, id)));
}
// A choice in a combo, as the user makes it.
void Choose(CWnd& parent, CComboBox& combo, int id, int entry) {
  combo.SetCurSel(entry);
  Notify(parent, id, CBN_SELCHANGE);
}
QString Selected(CComboBox& combo) {
  QString text;
  if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
  return text;
}
std::vector<int> Checks(CFloatLrcCtrlBar& bar) {
  std::vector<int> checks;
  for (const auto& button : bar.m_arrSchemeButtons) checks.push_back(button->GetCheck());
  return checks;
}
// A face the list offers other than `not`.
int OtherFace(CComboBox& combo, const QString& notThis) {
  for (int i = 0; i < combo.GetCount(); ++i) {
    QString item;
    combo.GetLBText(i, item);
    if (item != notThis) return i;
  }
  return -1;
}

TEST_F(MainWindowTest, LyricsPageAndDesktopLyricsToolBarFollowEachOther) {
  StartPlayer();
  CVelotuneDlg& main = Main();
  main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdPictureMode, 0);
  CKLrcChildDlg& lyrics = *Views().Picture().m_pLrcDlg;
  CFloatLrcCtrlBar& bar = *lyrics.GetToolBar();
  ASSERT_TRUE(lyrics.IsWindowVisible());
  PumpPending();

  {
    win::test::MenuHook answer([](const win::test::MenuRequest&) { return kMenuSettings; });
    main.ShowMainMenu();
  }
  CSettingDlg& dialog = *main.m_pSettingDlg;
  ASSERT_TRUE(dialog.IsWindowVisible());
  dialog.m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  CSettingLyricsDlg& page = *dialog.m_pLyricsPage;

  // Chosen on the page and applied: the showing desktop lyrics take face, size and scheme.
  const int face = OtherFace(page.m_cbFont, lyrics.m_strFontFace);
  ASSERT_GE(face, 0);
  Choose(page, page.m_cbFont, kFontCombo, face);
  Choose(page, page.m_cbSize, kSizeCombo, 0);  // "大", 60
  Choose(page, page.m_cbScheme, kSchemeCombo, 3);
  Notify(dialog, kApplyButton, BN_CLICKED);
  PumpPending();  // the scheme's command the toolbar posts to itself
  const QString chosen = Selected(page.m_cbFont);
  EXPECT_EQ(lyrics.m_strFontFace, chosen);
  EXPECT_EQ(Selected(*bar.m_pFaceCombo), chosen);
  EXPECT_EQ(lyrics.m_nFontSize, 60);
  CRect client;
  lyrics.GetClientRect(&client);
  EXPECT_EQ(client.Height(), 80);
  EXPECT_EQ(Checks(bar), (std::vector<int>{0, 0, 0, 1}));
  TiXmlDocument saved;
  ASSERT_TRUE(LoadXmlDocument(saved, CVTConf::GetInstance()->m_strDataPath + QStringLiteral("Config.xml")));
  const TiXmlElement* config = saved.RootElement()->FirstChildElement("config");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(GetXmlAttributeW(config, "fontname"), chosen);
  EXPECT_STREQ(config->Attribute("FontSize"), "60");
  EXPECT_STREQ(config->Attribute("ColorScheme"), "3");

  // Chosen on the toolbar: the open page shows it.
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(CFloatLrcCtrlBar::kFirstSchemeId + 1, BN_CLICKED), 0);
  EXPECT_EQ(page.m_cbScheme.GetCurSel(), 1);
  const int other = OtherFace(*bar.m_pFaceCombo, chosen);
  ASSERT_GE(other, 0);
  Choose(bar, *bar.m_pFaceCombo, CFloatLrcCtrlBar::kFaceListId, other);
  EXPECT_EQ(Selected(page.m_cbFont), Selected(*bar.m_pFaceCombo));
  EXPECT_EQ(lyrics.m_strFontFace, Selected(*bar.m_pFaceCombo));
}

}  // namespace
