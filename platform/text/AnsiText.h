#pragma once
// The one place where text changes encoding.
//
// Wide text is QString (UTF-16). The "ANSI code page" is code page 936; its bytes are
// encoded and decoded as GB18030, its superset, so every 936 file reads unchanged and
// no character is ever replaced by "?" on the way out.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace text {

// Wide text to ANSI bytes (GB18030). Never loses a character.
QByteArray ToAnsi(QStringView wide);
// ANSI bytes to wide text. Bytes that are not valid GB18030 become U+FFFD.
QString FromAnsi(const char* bytes, qsizetype length);
QString FromAnsi(const QByteArray& bytes);
// A zero-terminated ANSI string (as read from a C API).
QString FromAnsiZ(const char* bytes);

// UTF-16LE bytes, as a Windows wide string's buffer holds them.
QByteArray ToUtf16LE(QStringView wide);
QString FromUtf16LE(const QByteArray& bytes);

QByteArray ToUtf8(QStringView wide);
QString FromUtf8(const QByteArray& bytes);
QString FromUtf8(const char* bytes, qsizetype length);

}  // namespace text

namespace text {
// printf-style formatting of a wide format text: "%s" takes a UTF-8 char* (qUtf8Printable),
// "%ls" a UTF-16 one (qUtf16Printable), numbers as in C.
QString Format(QStringView format, ...);
}  // namespace text
