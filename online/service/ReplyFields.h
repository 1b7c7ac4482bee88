#pragma once
// Reading the texts and numbers of a service reply's elements the way the service's clients
// always have: a number is what its leading digits say (0 for none), a missing element has no
// text. Any thread.

#include <QString>
#include <optional>

class TiXmlElement;

// The number at the start of `text` as atoi reads it (leading blanks, a sign, digits), clamped
// to int; 0 for no text or no digits.
int LeadingNumber(const char* text);
int LeadingNumber(const QString& text);

// Reply text in UTF-8 as wide text; empty for nullptr.
QString Utf8Text(const char* text);

// The text of the first child element `name` of `parent`; nullptr when the child is missing
// or empty (or `parent` is nullptr).
const char* ChildText(const TiXmlElement* parent, const char* name);
// The number in that child's text; nothing when the child is missing or has no text.
std::optional<int> ChildNumber(const TiXmlElement* parent, const char* name);
