/*
 * Gets a tool ready to draw windows without showing them and turns the result into picture files.
 * UseOffscreenByDefault must run before the QApplication exists, because Qt picks its platform
 * while constructing that object. UseBuiltSkin fills the shared settings, layout and skin engine
 * instances, so it belongs before any window is created; Grab and SavePicture then take the
 * window's pixels to disk.
 */
#include "ShotKit.h"

#include "core/VTConf.h"
#include "platform/os/Folders.h"
#include "platform/win/AfxWin.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QWidget>
#include <cstdio>

void UseOffscreenByDefault() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void UseBuiltSkin(const char* tool, int theme) {
  const QString programFolder = QStringLiteral(SONVIA_PROGRAM_DIR "/");
  os::SetProgramFolderOverride(programFolder);
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_strSkinPath = programFolder + QStringLiteral("skin/");
  CSkinPosManage::GetInstance()->Load(conf->m_strSkinPath + QStringLiteral("pos.xml"));
  CVTSkinEngine* skin = CVTSkinEngine::GetInstance();
  if (!skin->LoadSkin(conf->m_strSkinPath + QStringLiteral("sonvia.skin")))
    std::fprintf(stderr, "%s: the skin file did not load; system colours are used\n", tool);
  skin->ResetTheme();  // takes the skin's system colours
  // A negative theme, such as the -1 settingshot passes without an argument, keeps the skin's own
  // colours.
  if (theme >= 0) skin->ApplyTheme(theme);
}

QImage Grab(CWnd& window) { return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

QImage Backdrop(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  QPainter painter(&image);
  // Light comes first: x 0 gives an even band, x 40 an odd, dark one.
  for (int x = 0; x < size.width(); x += 40)
    painter.fillRect(x, 0, 40, size.height(), (x / 40) % 2 ? QColor(40, 52, 70) : QColor(190, 200, 210));
  return image;
}

bool SavePicture(const char* tool, const QImage& image, const QString& folder, const char* name) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(name));
  if (!image.save(path)) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, qUtf8Printable(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}
