#pragma once
// Bounds on the documents TinyXML is given. TinyXML parses an element's children by recursion
// (two stack frames a level), finds the document of each new node by walking up to the root
// (so its time grows with the square of the depth) and compares every attribute with the
// earlier ones of its element: a small hostile document can overflow the stack or take
// seconds. Every XML text the program reads is measured first, the way TinyXML itself would
// read its bytes, and refused beyond the bounds. Pure functions; any thread.

#include <QByteArrayView>
#include <QString>
#include <tinyxml.h>

// Elements open at once, the element itself included (the program's files and the service's
// replies nest a few levels).
inline constexpr int kMaxXmlDepth = 64;
// Attributes of one element ("Config.xml" has about 60).
inline constexpr int kMaxXmlAttributes = 256;
// The largest XML file read ("pos.xml" and "tree.xml" are some kilobytes).
inline constexpr qint64 kMaxXmlFileBytes = 4 * 1024 * 1024;

struct XmlShape {
  int depth = 0;       // the deepest nesting of elements TinyXML's parse reaches
  int attributes = 0;  // the most attributes one element has
};

// The shape of `text` (it ends at its first NUL; followed by at least three more zero bytes)
// as TinyXML 2.6 parses it in `encoding`: only what TinyXML reads before its parse ends counts.
// Measuring stops once a bound is passed, so a refused text shows one more than the bound.
XmlShape MeasureXml(const char* text, TiXmlEncoding encoding);
bool IsWithinXmlLimits(const XmlShape& shape);

// Clears `document` and parses `bytes` into it (they end at their first NUL) when their shape
// is within the bounds. A refused text writes one trace line naming `source` and leaves the
// document empty. False when refused or when TinyXML reports an error.
bool ParseXmlDocument(TiXmlDocument& document, QByteArrayView bytes, TiXmlEncoding encoding, const QString& source);
