#include "controller/DesktopIdentity.h"

#include "platform/os/FileAssociation.h"
#include "platform/win/Translations.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

namespace {
constexpr char16_t kProductName[] = u"Sonvia";
}

void PresentOnDesktop(const QString& programPath, const QString& programFolder, bool chineseTexts) {
  win::InstallStandardTranslations(chineseTexts ? QLocale(QLocale::Chinese, QLocale::China) : QLocale::system());

  const QString icon = QFileInfo(programFolder + QStringLiteral("/resource/127.png")).absoluteFilePath();
  if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  const QString id = QString::fromUtf16(kDesktopEntryId);
  QGuiApplication::setDesktopFileName(id);
  os::FileTypeEntry entry;
  entry.id = id;
  entry.name = QString::fromUtf16(kProductName);
  entry.icon = icon;
  entry.command = u'"' + programPath + QStringLiteral("\" \"%1\"");
  os::WriteDesktopEntry(entry);
}
