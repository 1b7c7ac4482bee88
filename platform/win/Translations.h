#pragma once
// The texts of the standard dialogs and controls (file pickers, message boxes, edit menus)
// in a language of the program's choice, from Qt's own translations. User-interface thread,
// after the application object exists.

#include <QLocale>

namespace win {

// Installs Qt's translations for `locale` in place of those installed before and makes it the
// default locale. False when Qt has no translation for it (the texts are then English).
bool InstallStandardTranslations(const QLocale& locale);

}  // namespace win
