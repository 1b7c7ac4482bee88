// The desktop-lyrics toolbar: the style operation and the scheme buttons changing the settings,
// the face list, the close button, and what the settings page hears of it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QTest>
#include <QWidget>

#include "LyricViewsSupport.h"
#include "common/HeldLock.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/win/ComboCueBanner.h"
#include "ui/HoverButtonEx.h"
#include "windows/FloatLrcCtrlBar.h"
#include "windows/KLrcChildDlg.h"
#include "media/Lyrics.h"

namespace lyricstest {
namespace {

const QString kChineseFace = QStringLiteral("文泉驿微米黑");

class RecordingSettingsPage : public ILyricsSettingsPage {
 public:
  void OnToolBarFace(int index, const QString& face) override {
    faceIndex = index;
    this->face = face;
  }
  void OnToolBarScheme(int scheme) override { schemes.push_back(scheme); }
  int faceIndex = -1;
  QString face;
  std::vector<int> schemes;
};

class FloatLrcCtrlBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conf->m_strFontName = kChineseFace;
    conf->m_nFontSize = 48;
    conf->m_nColorScheme = 0;
  }
  void TearDown() override { lyrics.Clear(); }

  // The desktop-lyrics window, which makes its toolbar, shown with a line.
  void Open() {
    lrc.SetLyrics(&lyrics);
    ASSERT_TRUE(lrc.Create(CKLrcChildDlg::IDD, nullptr));
    lrc.SetWindowPos(nullptr, 100, 400, 600, 68, SWP_NOZORDER);
    lyrics.LoadText(u"[00:01.00]一行\n"_qs);
    lrc.ShowLyrics(SW_SHOW);
    bar = lrc.GetToolBar();
    PumpPending();  // the scheme command the initialisation posted
  }
  std::vector<int> Checks() const {
    std::vector<int> checks;
    for (const auto& button : bar->m_arrSchemeButtons) checks.push_back(button->GetCheck());
    return checks;
  }
  int FaceIndex(const QString& face) const {
    for (int i = 0; i < bar->m_pFaceCombo->GetCount(); ++i) {
      QString item;
      bar->m_pFaceCombo->GetLBText(i, item);
      if (item == face) return i;
    }
    return -1;
  }

  CVTConf* conf = CVTConf::GetInstance();
  CLyrics lyrics;
  CKLrcChildDlg lrc;
  CFloatLrcCtrlBar* bar = nullptr;
};

TEST_F(FloatLrcCtrlBarTest, StyleGoesToTheSettingsAndTheSchemeButton) {
  Open();
  EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(lrc.m_strFontFace, kChineseFace);  // the configured face, offered by the list
  RecordingSettingsPage page;
  bar->SetSettingsPage(&page);

  CRect before;
  lrc.GetWindowRect(&before);
  bar->ApplyStyle(kChineseFace, 36, 2);
  EXPECT_EQ(conf->m_strFontName, kChineseFace);
  EXPECT_EQ(conf->m_nFontSize, 36);
  // The desktop lyrics take the size at once: their height gives it, their bottom stays put
  // and the toolbar stays on their top.
  EXPECT_EQ(lrc.m_nFontSize, 36);
  CRect after, barRect;
  lrc.GetWindowRect(&after);
  bar->GetWindowRect(&barRect);
  EXPECT_EQ(after.Height(), 36 + 20);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(barRect.bottom, after.top);
  EXPECT_EQ(conf->m_nColorScheme, 2);
  EXPECT_EQ(page.faceIndex, FaceIndex(kChineseFace));
  PumpPending();
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(page.schemes, std::vector<int>{2});

  // A press of another scheme's button.
  QTest::mouseClick(bar->m_arrSchemeButtons[3]->GetWidget(), Qt::LeftButton, {}, QPoint(9, 9));
  EXPECT_EQ(conf->m_nColorScheme, 3);
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(page.schemes, (std::vector<int>{2, 3}));
  bar->SetSettingsPage(nullptr);
}

TEST_F(FloatLrcCtrlBarTest, SchemeOutsideTheButtonsIsStoredButClosesNothing) {
  Open();
  bar->ApplyStyle(kChineseFace, 48, 5);  // 1197 + 5 would be the close button's command
  PumpPending();
  EXPECT_EQ(conf->m_nColorScheme, 5);
  EXPECT_TRUE(lrc.IsWindowVisible());
  EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(FloatLrcCtrlBarTest, FacesNamedWithALatinCapitalOrAnAtSignAreNotOffered) {
  const QStringList families = {QStringLiteral("@宋体"), QStringLiteral("Arial"), QStringLiteral("宋体"),
                                QStringLiteral("dejavu"), QStringLiteral("Zapf"), QStringLiteral("幼圆")};
  EXPECT_EQ(CFloatLrcCtrlBar::OfferedFaces(families),
            (QStringList{QStringLiteral("宋体"), QStringLiteral("dejavu"), QStringLiteral("幼圆")}));
  Open();
  EXPECT_GE(FaceIndex(kChineseFace), 0);
  EXPECT_EQ(FaceIndex(QStringLiteral("WenQuanYi Micro Hei")), -1);
  EXPECT_EQ(FaceIndex(QStringLiteral("DejaVu Sans")), -1);
}

// The longest face offered ("文泉驿等宽微米黑") shows whole in the field: the bar grows for it,
// its close button staying beside the field and inside the bar.
TEST_F(FloatLrcCtrlBarTest, TheLongestFaceShowsWholeInTheField) {
  Open();
  auto* field = qobject_cast<QComboBox*>(bar->m_pFaceCombo->GetWidget());
  ASSERT_NE(field, nullptr);
  ASSERT_GE(field->count(), 2);
  field->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // Qt's own measure of every line
  EXPECT_GE(field->width(), field->sizeHint().width());
  CRect face, close, client;
  bar->m_pFaceCombo->GetWindowRect(&face);
  bar->m_pCloseButton->GetWindowRect(&close);
  bar->ScreenToClient(&face);
  bar->ScreenToClient(&close);
  bar->GetClientRect(&client);
  EXPECT_GE(close.left, face.right);
  EXPECT_LE(close.right, client.right);
}

TEST_F(FloatLrcCtrlBarTest, PickedFaceIsUsedAndKeptForTheNextStart) {
  conf->m_strFontName = QStringLiteral("DejaVu Sans");  // stored, but the list does not offer it
  Open();
  EXPECT_EQ(lrc.m_strFontFace, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(bar->m_pFaceCombo->GetCurSel(), -1);
  // The field shows the face in use all the same.
  EXPECT_EQ(GetComboCueBanner(*bar->m_pFaceCombo), QStringLiteral("DejaVu Sans"));
  RecordingSettingsPage page;
  bar->SetSettingsPage(&page);
  const int index = FaceIndex(kChineseFace);
  ASSERT_GE(index, 0);
  bar->m_pFaceCombo->SetCurSel(index);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(CFloatLrcCtrlBar::kFaceListId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(bar->m_pFaceCombo->m_hWnd));
  EXPECT_EQ(lrc.m_strFontFace, kChineseFace);
  EXPECT_EQ(conf->m_strFontName, kChineseFace);
  EXPECT_EQ(page.faceIndex, index);
  EXPECT_EQ(page.face, kChineseFace);
  bar->SetSettingsPage(nullptr);
}

TEST_F(FloatLrcCtrlBarTest, FirstStartWithoutAFaceTakesThePreferredOneElseTheDefault) {
  conf->m_strFontName.clear();
  Open();
  const bool preferred = QFontDatabase::families().contains(g_UIText.FontYouYuan.Str());
  EXPECT_EQ(conf->m_strFontName, preferred ? g_UIText.FontYouYuan.Str() : g_UIText.DefaultFontFace.Str());
  // The lyrics are drawn in that face; the face field names it, or, when the list lacks it (the
  // system has no such face), the offered face drawn in its place.
  EXPECT_EQ(lrc.m_strFontFace, conf->m_strFontName);
  const QString shown = GetComboCueBanner(*bar->m_pFaceCombo);
  if (FaceIndex(conf->m_strFontName) >= 0) EXPECT_EQ(shown, conf->m_strFontName);
  else EXPECT_GE(FaceIndex(shown), 0) << qPrintable(shown);
}

// A thread saving the configuration holds its lock: the style and a picked face wait for it.
TEST_F(FloatLrcCtrlBarTest, StyleAndFaceWaitForTheConfigurationLock) {
  Open();
  const int index = FaceIndex(kChineseFace);
  ASSERT_GE(index, 0);
  conf->m_nFontSize = 48;
  int sizeWhileHeld = 0;
  EXPECT_TRUE(ActionWaitsFor(
      conf->m_lock, [&] { bar->ApplyStyle(kChineseFace, 36, 1); }, [&] { sizeWhileHeld = conf->m_nFontSize; }));
  EXPECT_EQ(sizeWhileHeld, 48);
  EXPECT_EQ(conf->m_nFontSize, 36);
  PumpPending();

  conf->m_strFontName = QStringLiteral("DejaVu Sans");
  QString faceWhileHeld;
  bar->m_pFaceCombo->SetCurSel(index);
  EXPECT_TRUE(ActionWaitsFor(
      conf->m_lock,
      [&] {
        bar->SendMessage(WM_COMMAND, MAKEWPARAM(CFloatLrcCtrlBar::kFaceListId, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(bar->m_pFaceCombo->m_hWnd));
      },
      [&] { faceWhileHeld = conf->m_strFontName; }));
  EXPECT_EQ(faceWhileHeld, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(conf->m_strFontName, kChineseFace);
}

TEST_F(FloatLrcCtrlBarTest, CloseButtonHidesTheLyricsAndTheToolBar) {
  Open();
  ASSERT_TRUE(bar->IsWindowVisible());
  QTest::mouseClick(bar->m_pCloseButton->GetWidget(), Qt::LeftButton, {}, QPoint(9, 9));
  EXPECT_FALSE(lrc.IsWindowVisible());
  EXPECT_FALSE(bar->IsWindowVisible());
}

}  // namespace
}  // namespace lyricstest
