/*
 * Swaps the application's set of Qt translations for that of another locale.
 */
#include "platform/win/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace win {

bool InstallStandardTranslations(const QLocale& locale) {
  // The default locale changes even when no translation is found, and the former set is removed in
  // that case too.
  QLocale::setDefault(locale);
  static QTranslator* installed = nullptr;  // one set at a time
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return false;
  }
  // Qt does not own an installed translator, so the static pointer keeps it until the next call.
  installed = translator.release();
  return true;
}

}  // namespace win
