// controlshot: lays the custom controls of the main window's title area out from a skin folder
// (its "pos.xml" and pictures) over the window's background, once per colour theme, and saves
// the three pictures one under the other as a PNG, so the controls can be looked at.
//   controlshot SKIN_FOLDER OUT.png
// Runs on an offscreen screen of its own, wide enough for the window.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/win/AfxWin.h"
#include "ui/BitmapSlider.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "ui/PictureEx.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "ui/VTUIRender.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 140;

// The main window's background picture, as its top part.
class TitleArea : public CWnd {
 public:
  explicit TitleArea(const QString& background) : m_background(background) {}

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    CDC picture;
    picture.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.Attach(CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, m_background, 0, 0, LR_LOADFROMFILE));
    CBitmap* old = picture.SelectObject(&bitmap);
    pDC->BitBlt(0, 0, kWidth, kHeight, &picture, 0, 0, SRCCOPY);
    picture.SelectObject(old);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  QString m_background;
};

BEGIN_MESSAGE_MAP(TitleArea, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

struct Button {
  UINT id;
  bool twoState;
  bool checked;
};
constexpr Button kButtons[] = {
    {1016, false, false}, {1024, false, false}, {1521, false, false}, {1433, false, false}, {1434, false, false},
    {1435, false, false}, {1004, false, false}, {1002, true, true},   {1005, false, false}, {1436, true, true},
    {1437, true, true},   {1438, true, true},   {1439, true, false},  {1440, true, false},  {1443, true, true},
    {1432, true, false},  {1165, false, false}, {1025, true, true},   {1026, true, false},  {1512, true, false},
    {1442, false, false}, {1441, false, false}, {1068, true, false},  {1029, false, false}, {1030, false, false},
};

QImage Draw(const QString& skin) {
  TitleArea area(skin + "main_bg.bmp");
  area.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0);
  CVTUIRender render;
  std::vector<std::unique_ptr<CHoverButtonEx>> buttons;
  for (const Button& b : kButtons) {
    buttons.push_back(std::make_unique<CHoverButtonEx>());
    render.RenderHoverButton(&area, buttons.back().get(), b.id, 255, b.twoState, TRUE);
    buttons.back()->SetCheck(b.checked);
  }
  CBitmapSlider progress, volume;
  render.RenderSlider(&area, &progress, 1017, skin + "progress", FALSE, TRUE);
  render.RenderSlider(&area, &volume, 1031, skin + "volume", FALSE, FALSE);
  const CRect progressPlace = CVTUIRender::LayoutRect(&area, 1017);
  const CRect volumePlace = CVTUIRender::LayoutRect(&area, 1031);
  progress.MoveWindow(&progressPlace);
  volume.MoveWindow(&volumePlace);
  progress.SetPos(35);
  progress.SetBufferPos(60);
  volume.SetPos(70);
  CHRollText title;
  render.RenderRollText(&area, &title, 1008);
  title.SetTransparent(1);
  title.SetText(QStringLiteral("欢迎使用Sonvia - a title that scrolls"));
  CPictureEx scanning, loading;
  render.RenderPicture(&area, &scanning, 1162);
  render.RenderPicture(&area, &loading, 1163);
  scanning.ShowWindow(SW_SHOW);
  loading.ShowWindow(SW_SHOW);
  CPicView logo;
  render.RenderPicView(&area, &logo, 1091);
  const QImage shot = area.GetWidget()->grab().toImage();
  area.DestroyWindow();
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: controlshot SKIN_FOLDER OUT.png\n");
    return 2;
  }
  // The offscreen platform's own screen is narrower than the window.
  QTemporaryDir screenDir;
  const QString screenFile = screenDir.filePath("screen.json");
  QFile screen(screenFile);
  if (screen.open(QIODevice::WriteOnly)) {
    screen.write(R"({"screens":[{"name":"shot","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,)"
                 R"("logicalBaseDpi":96,"dpr":1}]})");
    screen.close();
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenFile).toLocal8Bit());
  QApplication app(argc, argv);
  SelectUIText(936);
  QString skin = QString::fromLocal8Bit(argv[1]);
  if (!skin.endsWith('/')) skin += '/';
  CVTConf::GetInstance()->m_strSkinPath = skin;
  CSkinPosManage::GetInstance()->Load(skin + "pos.xml");

  QImage sheet(kWidth, kHeight * 3, QImage::Format_RGB32);
  QPainter painter(&sheet);
  for (int theme = 0; theme < 3; ++theme) {
    CVTSkinEngine::GetInstance()->ApplyTheme(theme);
    painter.drawImage(0, theme * kHeight, Draw(skin));
  }
  painter.end();
  if (!sheet.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
