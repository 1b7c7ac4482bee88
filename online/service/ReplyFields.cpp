/*
 * Reads child texts and numbers from a parsed reply, with null passed through each step so that
 * callers can chain the calls without checks.
 */
#include "online/service/ReplyFields.h"

#include "platform/text/AnsiText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

int LeadingNumber(const char* text) {
  if (!text) return 0;
  const long value = std::strtol(text, nullptr, 10);
  // Where long is wider than int, "3000000000" becomes 2147483647 instead of wrapping to a
  // negative number.
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

int LeadingNumber(const QString& text) { return LeadingNumber(text.toUtf8().constData()); }

QString Utf8Text(const char* text) {
  return text ? text::FromUtf8(text, static_cast<qsizetype>(std::strlen(text))) : QString();
}

// The returned text belongs to the XML document and is valid only while that document lives
// unchanged.
const char* ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  return child ? child->GetText() : nullptr;
}

std::optional<int> ChildNumber(const TiXmlElement* parent, const char* name) {
  const char* text = ChildText(parent, name);
  // Keeps a missing value apart from a real 0, which LeadingNumber alone cannot do.
  if (!text) return std::nullopt;
  return LeadingNumber(text);
}
