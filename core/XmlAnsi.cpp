/*
 * Carries XML between disk, TinyXML's ANSI bytes and QString. Loading passes the size, read and
 * shape checks before TinyXML parses anything. Saving prints the whole document to memory first,
 * so a failed print leaves the old file untouched.
 */
#include "core/XmlAnsi.h"

#include "core/SettingsFile.h"
#include "core/Trace.h"
#include "core/XmlLimits.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <climits>
#include <cstdlib>

void SetXmlAttributeW(TiXmlElement* element, const char* name, const QString& value) {
  if (!element || !name) return;
  element->SetAttribute(name, text::ToAnsi(value).constData());
}

QString GetXmlAttributeW(const TiXmlElement* element, const char* name) {
  if (!element || !name) return QString();
  return text::FromAnsiZ(element->Attribute(name));
}

int GetXmlAttributeInt(const TiXmlElement* element, const char* name) {
  const char* value = element && name ? element->Attribute(name) : nullptr;
  if (!value) return 0;
  const long parsed = std::strtol(value, nullptr, 10);
  // Where long is wider than int, "3000000000" parses intact and becomes 2147483647 here; the bare
  // cast would turn it negative.
  if (parsed > INT_MAX) return INT_MAX;
  if (parsed < INT_MIN) return INT_MIN;
  return static_cast<int>(parsed);
}

bool LoadXmlDocument(TiXmlDocument& document, const QString& path) {
  // Cleared before the first check, so a failed open leaves no earlier content behind.
  document.Clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (file.size() > kMaxXmlFileBytes) {
    TraceW("xml %ls refused: larger than %lld bytes", qUtf16Printable(path), static_cast<long long>(kMaxXmlFileBytes));
    return false;
  }
  const QByteArray bytes = file.read(kMaxXmlFileBytes);
  // A failed read also just returns fewer bytes; only error() tells it from a short file.
  if (file.error() != QFileDevice::NoError) return false;
  return ParseXmlDocument(document, bytes, TIXML_ENCODING_LEGACY, path);
}

bool SaveXmlDocument(const TiXmlDocument& document, const QString& path) {
  TiXmlPrinter printer;
  if (!document.Accept(&printer)) return false;
  return ReplaceSettingsFile(path, QByteArray(printer.CStr(), static_cast<qsizetype>(printer.Size())));
}
