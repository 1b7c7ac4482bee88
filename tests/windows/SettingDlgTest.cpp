// The settings dialog, its library page and its desktop-lyrics page with the preview.

#include "DialogTestSupport.h"

#include "core/SharedConstants.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/win/ComboCueBanner.h"
#include "platform/win/GdiPlus.h"
#include "windows/FirstSearchDlg.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "media/Lyrics.h"
#include "windows/SettingDlg.h"
#include "windows/SettingLyricsDlg.h"
#include "windows/SettingManageDlg.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kApplyButton = 1093;
constexpr int kBrowseButton = 1133;  // of the first-run dialog
constexpr int kPathList = 1109, kAutoAddCheck = 1156, kAddButton = 1158, kDeleteButton = 1520;
constexpr int kFontCombo = 1148, kSizeCombo = 1150, kSchemeCombo = 1152, kPreviewEdit = 1153, kRestoreButton = 1155;

const QString kChineseFace = QStringLiteral("文泉驿微米黑");

class SettingDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CVTConf& conf = *CVTConf::GetInstance();
    m_saved = {conf.m_arrAutoScanPaths, conf.m_nAutoAddMusic, conf.m_strFontName, conf.m_nFontSize, conf.m_nColorScheme};
    conf.m_arrAutoScanPaths = QStringList{QStringLiteral("/music/a"), QString(), QStringLiteral("/music/b")};
    conf.m_nAutoAddMusic = 1;
    conf.m_strFontName.clear();
    conf.m_nFontSize = 36;
    conf.m_nColorScheme = 7;
  }
  void TearDown() override {
    m_dialog.reset();
    m_desktopLyrics.reset();
    CVTConf& conf = *CVTConf::GetInstance();
    conf.m_arrAutoScanPaths = m_saved.paths;
    conf.m_nAutoAddMusic = m_saved.autoAdd;
    conf.m_strFontName = m_saved.face;
    conf.m_nFontSize = m_saved.size;
    conf.m_nColorScheme = m_saved.scheme;
    DialogTest::TearDown();
  }

  // The dialog as the main window makes it: once, hidden, then shown.
  CSettingDlg& Open() {
    m_dialog = std::make_unique<CSettingDlg>();
    EXPECT_TRUE(m_dialog->Create(CSettingDlg::IDD));
    m_dialog->ShowWindow(SW_SHOW);
    return *m_dialog;
  }
  // The desktop lyrics with their toolbar, given to the open dialog.
  CFloatLrcCtrlBar& DesktopLyricsToolBar() {
    m_desktopLyrics = std::make_unique<CKLrcChildDlg>();
    m_desktopLyrics->SetLyrics(&m_lyrics);
    EXPECT_TRUE(m_desktopLyrics->Create(CKLrcChildDlg::IDD, nullptr));
    PumpPending();  // the scheme command the toolbar posted to itself
    m_dialog->SetLyricsToolBar(m_desktopLyrics->GetToolBar());
    return *m_desktopLyrics->GetToolBar();
  }
  CSettingManageDlg& Manage() { return *m_dialog->m_pManagePage; }
  CSettingLyricsDlg& Lyrics() { return *m_dialog->m_pLyricsPage; }
  // A choice in a combo of the lyrics page, as the user makes it.
  void Choose(int combo, int entry) {
    Lyrics().SendDlgItemMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(entry));
    Lyrics().SendMessage(WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(::GetDlgItem(Lyrics().m_hWnd, combo)));
  }
  QStringList ListedPaths() {
    QStringList rows;
    for (int i = 0; i < Manage().m_lbPaths.GetCount(); ++i) {
      QString row;
      Manage().m_lbPaths.GetText(i, row);
      rows << row;
    }
    return rows;
  }
  QStringList SavedPaths() {
    CVTConf stored;
    EXPECT_EQ(stored.LoadConfig(DataFolder()), 0);
    return stored.m_arrAutoScanPaths;
  }

  struct Saved {
    QStringList paths;
    int autoAdd;
    QString face;
    int size;
    int scheme;
  } m_saved;
  CLyrics m_lyrics;
  std::unique_ptr<CKLrcChildDlg> m_desktopLyrics;
  std::unique_ptr<CSettingDlg> m_dialog;
};

TEST_F(SettingDialog, ApplyTakesTheFoldersOnlyFromTheLibraryTabButAlwaysWritesTheFile) {
  CSettingDlg& dialog = Open();
  EXPECT_EQ(ListedPaths(), (QStringList{"/music/a", "/music/b"}));
  // The picker gives only folders that exist.
  const QString picked = m_home.Path() + QStringLiteral("picked");
  ASSERT_TRUE(QDir().mkpath(picked));
  {
    FolderPickerAnswer picker(picked);
    Click(Manage(), kAddButton);
    EXPECT_EQ(picker.titles, QStringList{"请选择文件夹"});
  }
  {
    FolderPickerAnswer cancelled{QString()};
    Click(Manage(), kAddButton);
  }
  Click(Manage(), kDeleteButton);  // nothing selected
  Manage().m_lbPaths.SetCurSel(0);
  Click(Manage(), kDeleteButton);
  EXPECT_EQ(Manage().m_arrPaths, (QStringList{"/music/b", picked}));
  EXPECT_EQ(ListedPaths(), Manage().m_arrPaths);

  QFile::remove(DataFolder() + QStringLiteral("Config.xml"));
  dialog.m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  Click(dialog, kApplyButton);
  EXPECT_EQ(CVTConf::GetInstance()->m_arrAutoScanPaths, (QStringList{"/music/a", "", "/music/b"}));
  EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("Config.xml")));

  dialog.m_wndTab.SetCurSel(CSettingDlg::kManageTab);
  Click(dialog, kApplyButton);
  EXPECT_EQ(CVTConf::GetInstance()->m_arrAutoScanPaths, (QStringList{"/music/b", picked}));
  EXPECT_EQ(SavedPaths(), (QStringList{"/music/b", picked}));
  EXPECT_EQ(TakeOperations(), (QStringList{"160 938 1158", "160 938 1158", "160 937 1520", "160 937 1520",
                                           "143 941 1093", "143 852 1754", "143 941 1093", "143 851 1755"}));
}

TEST_F(SettingDialog, FolderChosenAtTheFirstStartIsShownAndKeptByApply) {
  CVTConf& conf = *CVTConf::GetInstance();
  conf.m_arrAutoScanPaths.clear();
  // As the main window makes it: hidden, before the first-run dialog.
  m_dialog = std::make_unique<CSettingDlg>();
  ASSERT_TRUE(m_dialog->Create(CSettingDlg::IDD));
  EXPECT_TRUE(ListedPaths().isEmpty());
  const QString chosen = m_home.Path() + QStringLiteral("音乐");
  ASSERT_TRUE(QDir().mkpath(chosen));
  {
    FolderPickerAnswer picker(chosen);
    CFirstSearchDlg first;
    ASSERT_EQ(RunModal(first, {[](CWnd& modal) {
                                 Click(modal, kBrowseButton);
                                 Click(modal, IDOK);
                               }}),
              IDOK);
  }
  ASSERT_EQ(conf.m_arrAutoScanPaths, QStringList{chosen});

  m_dialog->ShowWindow(SW_SHOW);
  EXPECT_EQ(ListedPaths(), QStringList{chosen});
  Click(*m_dialog, kApplyButton);  // the library tab is the one selected
  EXPECT_EQ(conf.m_arrAutoScanPaths, QStringList{chosen});
  EXPECT_EQ(SavedPaths(), QStringList{chosen});

  // Shown again with nothing changed elsewhere, the page keeps what it was left with.
  Manage().m_lbPaths.SetCurSel(0);
  Click(Manage(), kDeleteButton);
  Click(*m_dialog, IDCANCEL);
  m_dialog->ShowWindow(SW_SHOW);
  EXPECT_TRUE(ListedPaths().isEmpty());
  EXPECT_EQ(conf.m_arrAutoScanPaths, QStringList{chosen});
}

TEST_F(SettingDialog, AutoAddChangesAtOnceAndCancelOrCloseOnlyHide) {
  CSettingDlg& dialog = Open();
  EXPECT_EQ(Manage().IsDlgButtonChecked(kAutoAddCheck), BST_CHECKED);
  Click(Manage(), kAutoAddCheck);
  EXPECT_EQ(CVTConf::GetInstance()->m_nAutoAddMusic, 0);
  Click(dialog, IDCANCEL);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_EQ(CVTConf::GetInstance()->m_nAutoAddMusic, 0);

  // Shown again, the pages are as they were left.
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(Manage().IsDlgButtonChecked(kAutoAddCheck), BST_UNCHECKED);
  dialog.SendMessage(WM_CLOSE);
  PumpPending();
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));

  dialog.ShowWindow(SW_SHOW);
  Click(dialog, IDOK);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_EQ(TakeOperations(), (QStringList{"160 936 1156", "143 940 1", "143 846 1757", "143 940 1", "143 940 1",
                                           "143 941 1093", "143 851 1755"}));
}

TEST_F(SettingDialog, TabsShowOnePageEach) {
  CSettingDlg& dialog = Open();
  EXPECT_EQ(dialog.m_wndTab.GetItemCount(), 2);
  EXPECT_TRUE(Manage().IsWindowVisible());
  EXPECT_FALSE(Lyrics().IsWindowVisible());
  const CRect second(0, CXTPTabControl::kTabHeight, CXTPTabControl::kTabWidth, 2 * CXTPTabControl::kTabHeight);
  dialog.m_wndTab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y));
  EXPECT_EQ(dialog.m_wndTab.GetCurSel(), CSettingDlg::kLyricsTab);
  EXPECT_FALSE(Manage().IsWindowVisible());
  EXPECT_TRUE(Lyrics().IsWindowVisible());
}

TEST_F(SettingDialog, LyricsPageIsLaidOutByItsTemplate) {
  CSettingDlg& dialog = Open();
  dialog.m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  const auto rectOf = [this](int id) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(Lyrics().m_hWnd, id), &rect);
    return rect;
  };
  const CRect face = rectOf(kFontCombo), size = rectOf(kSizeCombo), scheme = rectOf(kSchemeCombo);
  const CRect preview = rectOf(kPreviewEdit), restore = rectOf(kRestoreButton);
  const CRect faceLabel = rectOf(1149), schemeLabel = rectOf(1151), previewLabel = rectOf(1154);
  // The drop-down lists are as tall as their field, level with their labels.
  for (const CRect& combo : {face, size, scheme}) EXPECT_LE(combo.Height(), 2 * restore.Height());
  EXPECT_LT(std::abs(face.CenterPoint().y - faceLabel.CenterPoint().y), face.Height() / 2);
  EXPECT_LT(std::abs(scheme.CenterPoint().y - schemeLabel.CenterPoint().y), scheme.Height() / 2);
  // Nothing covers another control: the rows follow each other down to the button.
  const std::vector<std::pair<const char*, CRect>> controls = {
      {"face", face},       {"size", size},       {"scheme", scheme},        {"preview", preview},
      {"restore", restore}, {"scheme label", schemeLabel}, {"preview label", previewLabel}};
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      CRect both;
      EXPECT_FALSE(both.IntersectRect(&controls[i].second, &controls[j].second))
          << controls[i].first << " over " << controls[j].first;
    }
  EXPECT_LE(face.bottom, scheme.top);
  EXPECT_LE(scheme.bottom, preview.top);
  EXPECT_LE(preview.bottom, restore.top);
}

TEST_F(SettingDialog, LyricsPageReadsTheConfigurationWithItsDefaults) {
  Open();
  EXPECT_EQ(Lyrics().m_cbSize.GetCurSel(), 2);  // 36 pixels: "小"
  EXPECT_EQ(Lyrics().m_nScheme, 0);             // 7 is no scheme
  EXPECT_EQ(Lyrics().m_cbScheme.GetCurSel(), 0);
  EXPECT_EQ(Lyrics().m_strFontFace, QStringLiteral("微软雅黑"));
  EXPECT_EQ(Lyrics().m_edPreview.m_strFace, QStringLiteral("微软雅黑"));
  EXPECT_EQ(Lyrics().m_edPreview.m_nSize, 36);
  EXPECT_EQ(Lyrics().m_cbFont.GetCurSel(), Lyrics().m_nDefaultFontIndex);
  QStringList schemes;
  for (int i = 0; i < Lyrics().m_cbScheme.GetCount(); ++i) {
    QString text;
    Lyrics().m_cbScheme.GetLBText(i, text);
    schemes << text;
  }
  EXPECT_EQ(schemes, (QStringList{"优雅蓝", "可爱粉", "诱惑橙", "苹果绿"}));
}

TEST(LyricsFaces, VerticalAndLatinNamedFamiliesAreLeftOut) {
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("@宋体"), false}, {QStringLiteral("宋体"), true},  {QStringLiteral("微软雅黑"), true},
      {QStringLiteral("Arial"), false}, {QStringLiteral("Zapf"), false}, {QStringLiteral("cursive"), true},
      {QString(), false},
  };
  for (const auto& [family, listed] : cases) EXPECT_EQ(IsListedLyricsFace(family), listed) << qPrintable(family);
}

TEST_F(SettingDialog, FaceListOffersTheChineseNamesOfTheInstalledFamilies) {
  Open();
  QStringList faces;
  for (int i = 0; i < Lyrics().m_cbFont.GetCount(); ++i) {
    QString face;
    Lyrics().m_cbFont.GetLBText(i, face);
    faces << face;
  }
  EXPECT_TRUE(faces.contains(kChineseFace));
  for (const QString& face : faces) EXPECT_TRUE(IsListedLyricsFace(face)) << qPrintable(face);
}

// The default face is not installed here: the page and the desktop lyrics' toolbar both name the
// installed face the lyrics are drawn with instead, the same one.
TEST_F(SettingDialog, PageAndToolBarNameTheInstalledFaceInUse) {
  Open();
  CFloatLrcCtrlBar& toolBar = DesktopLyricsToolBar();
  QStringList installed;
  for (int i = 0; i < Lyrics().m_cbFont.GetCount(); ++i) {
    QString face;
    Lyrics().m_cbFont.GetLBText(i, face);
    installed << face;
  }
  ASSERT_FALSE(installed.contains(g_UIText.DefaultFontFace.Str())) << "a system without the default face";
  QString onPage;
  Lyrics().m_cbFont.GetLBText(Lyrics().m_cbFont.GetCurSel(), onPage);
  CComboBox& field = *toolBar.m_pFaceCombo;
  QString onToolBar = GetComboCueBanner(field);
  if (field.GetCurSel() >= 0) field.GetLBText(field.GetCurSel(), onToolBar);
  EXPECT_TRUE(installed.contains(onPage)) << qPrintable(onPage);
  EXPECT_EQ(onToolBar, onPage);
}

TEST_F(SettingDialog, RestoreDefaultsRunsTheThreeChoicesAndApplyHandsThemToTheDesktopLyrics) {
  Open();
  DesktopLyricsToolBar();
  Choose(kSizeCombo, 0);
  Choose(kSchemeCombo, 3);
  EXPECT_EQ(Lyrics().m_edPreview.m_nSize, 60);
  EXPECT_EQ(Lyrics().m_edPreview.m_clrTop, g_clrLyricTop[3]);
  m_dialog->m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  Click(*m_dialog, kApplyButton);
  const CVTConf& conf = *CVTConf::GetInstance();
  EXPECT_EQ(conf.m_strFontName, QStringLiteral("微软雅黑"));
  EXPECT_EQ(conf.m_nFontSize, 60);
  EXPECT_EQ(conf.m_nColorScheme, 3);

  Click(Lyrics(), kRestoreButton);
  EXPECT_EQ(Lyrics().m_nSizeIndex, 1);
  EXPECT_EQ(Lyrics().m_nScheme, 0);
  EXPECT_EQ(Lyrics().m_edPreview.m_clrPlayedBottom, g_clrLyricSungBottom[0]);
  Click(*m_dialog, IDOK);
  EXPECT_EQ(conf.m_strFontName, Lyrics().m_strFontFace);
  EXPECT_EQ(conf.m_nFontSize, 48);
  EXPECT_EQ(conf.m_nColorScheme, 0);
  EXPECT_EQ(TakeOperations(), (QStringList{"159 859 1150", "159 858 1152", "143 941 1093", "143 852 1754",
                                           "159 861 1155", "159 860 1148", "159 859 1150", "159 858 1152",
                                           "143 940 1", "143 941 1093", "143 852 1754"}));
}

TEST_F(SettingDialog, PageFollowsTheToolBarAndAppliesWhatItShows) {
  Open();
  CFloatLrcCtrlBar& toolBar = DesktopLyricsToolBar();
  // A scheme button of the toolbar.
  toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(CFloatLrcCtrlBar::kFirstSchemeId + 2, BN_CLICKED));
  EXPECT_EQ(Lyrics().m_cbScheme.GetCurSel(), 2);
  EXPECT_EQ(Lyrics().m_edPreview.m_clrTop, g_clrLyricTop[2]);
  // A face of the toolbar's list.
  const int entry = toolBar.m_pFaceCombo->FindStringExact(-1, kChineseFace);
  ASSERT_GE(entry, 0);
  toolBar.m_pFaceCombo->SetCurSel(entry);
  toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(CFloatLrcCtrlBar::kFaceListId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(toolBar.m_pFaceCombo->m_hWnd));
  QString shown;
  Lyrics().m_cbFont.GetLBText(Lyrics().m_cbFont.GetCurSel(), shown);
  EXPECT_EQ(shown, kChineseFace);
  EXPECT_EQ(Lyrics().m_edPreview.m_strFace, kChineseFace);

  m_dialog->m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  Click(*m_dialog, kApplyButton);
  const CVTConf& conf = *CVTConf::GetInstance();
  EXPECT_EQ(conf.m_strFontName, kChineseFace);
  EXPECT_EQ(conf.m_nColorScheme, 2);
  EXPECT_EQ(conf.m_nFontSize, 36);
}

TEST_F(SettingDialog, LyricsChoiceIsKeptInTheConfigurationWithoutDesktopLyrics) {
  Open();
  Choose(kSizeCombo, 0);
  Choose(kSchemeCombo, 2);
  m_dialog->m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  Click(*m_dialog, kApplyButton);
  const CVTConf& conf = *CVTConf::GetInstance();
  EXPECT_EQ(conf.m_strFontName, QStringLiteral("微软雅黑"));
  EXPECT_EQ(conf.m_nFontSize, 60);
  EXPECT_EQ(conf.m_nColorScheme, 2);
  CVTConf stored;
  ASSERT_EQ(stored.LoadConfig(DataFolder()), 0);
  EXPECT_EQ(stored.m_nFontSize, 60);
  EXPECT_EQ(stored.m_nColorScheme, 2);
}

// OK takes what either page shows, whichever tab is selected: the folders added on the library
// page are not lost because the user pressed OK on the desktop lyrics' page, nor the lyrics'
// choice the other way round.
TEST_F(SettingDialog, OkTakesBothPagesWhicheverTabIsSelected) {
  for (const auto& [tab, scheme] : {std::pair{int(CSettingDlg::kLyricsTab), 2}, std::pair{int(CSettingDlg::kManageTab), 1}}) {
    SCOPED_TRACE(tab);
    CSettingDlg& dialog = Open();
    const QString picked = m_home.Path() + QStringLiteral("picked%1").arg(tab);
    ASSERT_TRUE(QDir().mkpath(picked));
    {
      FolderPickerAnswer picker(picked);
      Click(Manage(), kAddButton);
    }
    Choose(kSchemeCombo, scheme);
    dialog.m_wndTab.SetCurSel(tab);
    Click(dialog, IDOK);
    EXPECT_TRUE(CVTConf::GetInstance()->m_arrAutoScanPaths.contains(picked));
    EXPECT_TRUE(SavedPaths().contains(picked));
    CVTConf stored;
    ASSERT_EQ(stored.LoadConfig(DataFolder()), 0);
    EXPECT_EQ(stored.m_nColorScheme, scheme);
  }
}

// The columns of the preview holding a pixel that `looks` accepts.
std::vector<int> ColumnsWhere(const QImage& image, const std::function<bool(const QColor&)>& looks) {
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (looks(image.pixelColor(x, y))) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

// Scheme 0: the sung text runs from yellow to orange, the rest from white to cyan; the grey
// outline and the white ground are neither.
bool LooksSung(const QColor& c) { return c.red() > 150 && c.blue() < 80; }
bool LooksUnsung(const QColor& c) { return c.red() < 150 && c.green() > 200 && c.blue() > 150; }

// The bounds of what is drawn in the preview: every pixel that is not its white ground.
QRect InkOf(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The sample's glyphs at their true size, as the preview lays them out from (0, 0).
QRectF TrueSampleBounds(const QString& face, int size) {
  const Gdiplus::FontFamily family(face);
  const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoFontFallback);
  Gdiplus::GraphicsPath path;
  path.AddString(g_UIText.WelcomeText, -1, &family, Gdiplus::FontStyleBold, static_cast<Gdiplus::REAL>(size),
                 Gdiplus::PointF(0, 0), &format);
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds);
  return QRectF(bounds.X, bounds.Y, bounds.Width, bounds.Height);
}

TEST_F(SettingDialog, PreviewShowsTheWholeSampleWithItsLeftHalfInTheSungColours) {
  Open();
  m_dialog->m_wndTab.SetCurSel(CSettingDlg::kLyricsTab);
  constexpr int kNearTrueSize = 2;
  constexpr int kNearSide = 8;
  const struct {
    int entry;
    int pixels;
  } sizes[] = {{0, 60}, {1, 48}, {2, 36}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.pixels);
    Choose(kSizeCombo, size.entry);
    QWidget* preview = Lyrics().GetDlgItem(kPreviewEdit)->GetWidget();
    const QImage shot = preview->grab().toImage();
    const QRect ink = InkOf(shot);
    ASSERT_FALSE(ink.isEmpty());
    // Nothing is cut at the right or the bottom.
    EXPECT_LT(ink.right(), shot.width() - 1);
    EXPECT_LT(ink.bottom(), shot.height() - 1);
    // The glyphs with their outline: a pen of three pixels around them, one pixel up and left.
    const QRectF glyphs = TrueSampleBounds(Lyrics().m_edPreview.m_strFace, size.pixels).adjusted(-2.5, -2.5, 0.5, 0.5);
    if (size.pixels == 36) {
      // "小" fits: drawn at its true size where the page puts it.
      ASSERT_LT(glyphs.right(), shot.width());
      EXPECT_NEAR(ink.left(), glyphs.left(), kNearTrueSize);
      EXPECT_NEAR(ink.top(), glyphs.top(), kNearTrueSize);
      EXPECT_NEAR(ink.width(), glyphs.width(), kNearTrueSize);
      EXPECT_NEAR(ink.height(), glyphs.height(), kNearTrueSize);
    }
    if (size.pixels == 60) {
      // "大" is wider than the box: scaled down to its width, in the same shape (a sample cut
      // at the right would keep its true height).
      ASSERT_GT(glyphs.right(), shot.width());
      EXPECT_LE(ink.left(), kNearSide);
      EXPECT_GE(ink.right(), shot.width() - kNearSide);
      EXPECT_NEAR(ink.height(), glyphs.height() * ink.width() / glyphs.width(), 2 * kNearTrueSize);
    }
    // About the left half of the sample in the sung colours, the rest not.
    const std::vector<int> sung = ColumnsWhere(shot, LooksSung);
    const std::vector<int> unsung = ColumnsWhere(shot, LooksUnsung);
    ASSERT_FALSE(sung.empty());
    ASSERT_FALSE(unsung.empty());
    EXPECT_LT(sung.back(), unsung.front());
    EXPECT_GT(sung.back(), ink.left() + ink.width() * 3 / 10);
    EXPECT_LT(sung.back(), ink.left() + ink.width() * 6 / 10);
  }
}

}  // namespace
