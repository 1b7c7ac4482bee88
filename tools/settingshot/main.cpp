// settingshot OUT.png [THEME]
//     renders the settings dialog as the main window makes it, its library page and its
//     desktop-lyrics page side by side, into OUT.png. THEME (0 to 2) recolours the skin; the
//     skin is the built program folder's. Two scan folders and the lyrics settings of a first
//     start are shown.

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "ShotKit.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "windows/SettingDlg.h"
#include "windows/XTPTabControl.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: settingshot OUT.png [THEME]\n");
    return 2;
  }
  UseOffscreenByDefault();
  QApplication app(argc, argv);
  SelectUIText(936);
  UseBuiltSkin("settingshot", argc > 2 ? std::atoi(argv[2]) : -1);
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_arrAutoScanPaths = {QStringLiteral("/home/用户/音乐"), QStringLiteral("/media/usb/歌曲")};

  CSettingDlg dialog;
  if (!dialog.Create(CSettingDlg::IDD)) {
    std::fprintf(stderr, "settingshot: the dialog could not be made\n");
    return 1;
  }
  dialog.ShowWindow(SW_SHOW);
  QImage pages[2];
  for (int tab : {CSettingDlg::kManageTab, CSettingDlg::kLyricsTab}) {
    dialog.m_wndTab.SetCurSel(tab);
    QApplication::processEvents();
    pages[tab] = Grab(dialog);
  }
  QImage both(pages[0].width() * 2 + 30, pages[0].height() + 20, QImage::Format_ARGB32);
  both.fill(Qt::darkGray);
  {
    QPainter painter(&both);
    painter.drawImage(10, 10, pages[0]);
    painter.drawImage(pages[0].width() + 20, 10, pages[1]);
  }
  const QFileInfo out(QString::fromLocal8Bit(argv[1]));
  const QByteArray name = out.fileName().toLocal8Bit();
  return SavePicture("settingshot", both, out.absolutePath(), name.constData()) ? 0 : 1;
}
