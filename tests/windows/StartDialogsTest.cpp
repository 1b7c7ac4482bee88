// The first-run dialog and the About box.

#include "DialogTestSupport.h"

#include "core/VTConf.h"
#include "windows/AboutDlg.h"
#include "windows/FirstSearchDlg.h"

#include <QDir>

namespace {

constexpr int kAllRadio = 1130, kFolderRadio = 1131, kFolderEdit = 1132, kBrowseButton = 1133;

class StartDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CVTConf& conf = *CVTConf::GetInstance();
    conf.m_arrAutoScanPaths = QStringList{QStringLiteral("/earlier")};
    conf.m_nShowSearch = 1;
    m_folder = m_home.Path() + QStringLiteral("songs");
    QDir().mkpath(m_folder);
  }
  void TearDown() override {
    CVTConf::GetInstance()->m_arrAutoScanPaths.clear();
    CVTConf::GetInstance()->m_nShowSearch = 0;
    DialogTest::TearDown();
  }
  QString m_folder;
};

TEST_F(StartDialogs, FirstSearchNeedsABrowsedFolderOrTheAllMusicChoice) {
  FolderPickerAnswer picker(m_folder);
  CFirstSearchDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[&](CWnd& modal) {
                                EXPECT_TRUE(modal.GetExStyle() & WS_EX_TOPMOST);
                                EXPECT_EQ(modal.IsDlgButtonChecked(kFolderRadio), BST_CHECKED);
                                EXPECT_FALSE(IsItemEnabled(modal, IDOK));
                                Click(modal, kBrowseButton);
                                EXPECT_EQ(modal.GetDlgItemText(kFolderEdit), m_folder);
                                EXPECT_TRUE(IsItemEnabled(modal, IDOK));
                                Click(modal, kAllRadio);
                                EXPECT_TRUE(IsItemEnabled(modal, IDOK));
                                EXPECT_FALSE(IsItemEnabled(modal, kFolderEdit));
                                EXPECT_FALSE(IsItemEnabled(modal, kBrowseButton));
                                // Back to the folder: OK waits for another browse, whatever the edit holds.
                                Click(modal, kFolderRadio);
                                EXPECT_EQ(modal.IsDlgButtonChecked(kAllRadio), BST_UNCHECKED);
                                EXPECT_FALSE(IsItemEnabled(modal, IDOK));
                                EXPECT_TRUE(IsItemEnabled(modal, kFolderEdit));
                                Click(modal, kBrowseButton);
                                Click(modal, IDOK);
                              }}),
            IDOK);
  EXPECT_EQ(picker.titles, (QStringList{"请指定搜索文件夹", "请指定搜索文件夹"}));
  const CVTConf& conf = *CVTConf::GetInstance();
  EXPECT_EQ(conf.m_arrAutoScanPaths, (QStringList{m_folder, "/earlier"}));
  EXPECT_EQ(conf.m_nShowSearch, 1);
  EXPECT_FALSE(m_controller->m_scanFlags.m_bBusy);
  EXPECT_EQ(m_views->calls.last(), QStringLiteral("Select 1 0 -1"));
  EXPECT_EQ(TakeOperations(), (QStringList{"156 843 1133", "156 845 1130", "156 844 1131", "156 843 1133",
                                           "156 841 1758"}));
}

TEST_F(StartDialogs, FirstSearchForAllMusicEmptiesTheFolderList) {
  CFirstSearchDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) {
                                Click(modal, kAllRadio);
                                Click(modal, IDOK);
                              }}),
            IDOK);
  EXPECT_TRUE(CVTConf::GetInstance()->m_arrAutoScanPaths.isEmpty());
  EXPECT_EQ(CVTConf::GetInstance()->m_nShowSearch, 1);
}

TEST_F(StartDialogs, FirstSearchRefusesAFolderThatIsNoneAndCancelTurnsTheScanOff) {
  MessageBoxRecorder boxes;
  FolderPickerAnswer picker(m_folder);
  CFirstSearchDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[&](CWnd& modal) {
                                Click(modal, kBrowseButton);
                                modal.SetDlgItemText(kFolderEdit, m_folder + QStringLiteral("/missing"));
                                Click(modal, IDOK);
                              },
                              [&](CWnd& modal) {
                                EXPECT_TRUE(modal.IsWindowVisible());
                                EXPECT_TRUE(m_controller->m_scanFlags.m_bBusy);
                                Click(modal, IDCANCEL);
                              }}),
            IDCANCEL);
  EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("请选择一个文件夹")});
  const CVTConf& conf = *CVTConf::GetInstance();
  EXPECT_EQ(conf.m_nShowSearch, 0);
  EXPECT_EQ(conf.m_arrAutoScanPaths, QStringList{"/earlier"});
  EXPECT_FALSE(m_controller->m_scanFlags.m_bBusy);
  EXPECT_EQ(TakeOperations(), (QStringList{"156 843 1133", "156 841 1758", "156 842 1116"}));
}

TEST_F(StartDialogs, AboutBoxShowsTheInstalledVersionAndLogsNothing) {
  CVTConf::GetInstance()->m_strVersion = QStringLiteral("1.0.3");
  CAboutDlg dialog;
  EXPECT_EQ(RunModal(dialog, {[](CWnd& modal) {
                                EXPECT_TRUE(modal.GetDlgItemText(1001).endsWith(QStringLiteral("1.0.3")));
                                Click(modal, IDOK);
                              }}),
            IDOK);
  EXPECT_TRUE(TakeOperations().isEmpty());
}

}  // namespace
