#include "core/XmlLimits.h"

#include "core/Trace.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// How TinyXML steps through text: one byte at a time, or by the length a UTF-8 lead byte
// announces (whatever follows it, the end of the text included).
enum class Reading { Bytes, Utf8 };

bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }

// TinyXML takes every byte from 127 up as a letter.
bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 127 ? std::isalpha(u) != 0 : true;
}
bool IsLetterOrDigit(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 127 ? std::isalnum(u) != 0 : true;
}
bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }
bool IsNameChar(char c) { return IsLetterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == ':'; }

int Utf8Length(unsigned char lead) {
  if (lead < 0xC2) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 1;
}

bool StartsWith(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

// `lowerPrefix` is lower-case ASCII.
bool StartsWithNoCase(const char* p, const char* lowerPrefix) {
  for (; *lowerPrefix; ++p, ++lowerPrefix) {
    if (!*p || std::tolower(static_cast<unsigned char>(*p)) != *lowerPrefix) return false;
  }
  return true;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One reading of a text. Every step takes the position and answers the position after what
// TinyXML would read there, or null where TinyXML's parse ends (an error, the end of the
// text) or a bound is passed. Element content is walked in a loop with a count of the open
// elements, so the measure itself never recurses.
class Measure {
 public:
  Measure(const char* text, Reading reading, bool declarationDecides, Reading declared)
      : m_text(text), m_reading(reading), m_declarationDecides(declarationDecides), m_declared(declared) {}

  XmlShape Run() {
    const char* p = SkipWhite(m_text);
    while (p && *p) {
      if (m_open == 0) {
        if (*p != '<') break;  // text after the root ends TinyXML's parse quietly
        const bool declaration = StartsWithNoCase(p, "<?xml");
        p = Node(p);
        if (declaration && m_declarationDecides) {
          m_declarationDecides = false;
          m_sawDeclaration = true;
          m_reading = m_declared;
        }
      } else if (*p != '<') {
        p = Text(p);
      } else if (p[1] == '/') {
        p = EndTag(p);
      } else {
        p = Node(p);
      }
      p = SkipWhite(p);
    }
    return m_shape;
  }

  bool SawDeclaration() const { return m_sawDeclaration; }

 private:
  const char* SkipWhite(const char* p) const {
    if (!p || !*p) return nullptr;
    for (;;) {
      const auto* u = reinterpret_cast<const unsigned char*>(p);
      // TinyXML skips UTF-8 byte order marks (and two non-characters) as white space.
      if (m_reading == Reading::Utf8 && u[0] == 0xEF &&
          ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
        p += 3;
      } else if (*p && IsWhite(*p)) {
        ++p;
      } else {
        return p;
      }
    }
  }

  static const char* Name(const char* p) {
    if (!p || !IsNameStart(*p)) return nullptr;
    while (*p && IsNameChar(*p)) ++p;
    return p;
  }

  // "&#x...;" and "&#...;" run to the next ';' anywhere after them, as long as what stands
  // between the last 'x' (or the '#') and it are digits.
  static const char* Entity(const char* p) {
    if (p[1] == '#' && p[2]) {
      const bool hex = p[2] == 'x';
      if (hex && !p[3]) return nullptr;
      const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
      if (!semicolon) return nullptr;
      for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q) {
        if (hex ? !IsHexDigit(*q) : !(*q >= '0' && *q <= '9')) return nullptr;
      }
      return semicolon + 1;
    }
    for (const char* named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
      if (StartsWith(p, named)) return p + std::strlen(named);
    }
    return p + 1;
  }

  // One character of text or of an attribute value.
  const char* Char(const char* p) const {
    const int length = m_reading == Reading::Utf8 ? Utf8Length(static_cast<unsigned char>(*p)) : 1;
    if (length == 1) return *p == '&' ? Entity(p) : p + 1;
    for (int i = 1; i < length; ++i) {
      if (!p[i]) return nullptr;
    }
    return p + length;
  }

  // Text up to the '<' that ends it; that '<' must not be the last byte.
  const char* Text(const char* p) const {
    p = SkipWhite(p);
    while (p && *p && *p != '<') p = IsWhite(*p) ? p + 1 : Char(p);
    return p && *p && p[1] ? p : nullptr;
  }

  const char* Quoted(const char* p, char quote) const {
    while (p && *p && *p != quote) p = Char(p);
    if (!p || !*p) return nullptr;
    ++p;
    return *p ? p : nullptr;
  }

  const char* Attribute(const char* p) const {
    p = Name(SkipWhite(p));
    if (!p || !*p) return nullptr;
    p = SkipWhite(p);
    if (!p || *p != '=') return nullptr;
    p = SkipWhite(p + 1);
    if (!p) return nullptr;
    if (*p == '\'' || *p == '"') return Quoted(p + 1, *p);
    for (; *p && !IsWhite(*p) && *p != '/' && *p != '>'; ++p) {
      if (*p == '\'' || *p == '"') return nullptr;
    }
    return p;
  }

  // "<?xml" and what follows up to its '>'; only its three known attributes are read as
  // attributes (their quoted values may hold a '>').
  const char* Declaration(const char* p) const {
    while (p && *p) {
      if (*p == '>') return p + 1;
      p = SkipWhite(p);
      if (!p) return nullptr;
      if (StartsWithNoCase(p, "version") || StartsWithNoCase(p, "encoding") || StartsWithNoCase(p, "standalone")) {
        p = Attribute(p);
      } else {
        while (*p && *p != '>' && !IsWhite(*p)) ++p;
      }
    }
    return nullptr;
  }

  static const char* After(const char* p, const char* end) {
    const char* found = std::strstr(p, end);
    return found ? found + std::strlen(end) : nullptr;
  }

  // Anything TinyXML does not know, up to the first '>'.
  static const char* Unknown(const char* p) {
    const char* close = std::strchr(p + 1, '>');
    return close ? close + 1 : nullptr;
  }

  // The node at a '<', in the order TinyXML tells them apart.
  const char* Node(const char* p) {
    if (StartsWithNoCase(p, "<?xml")) return Declaration(p + 5);
    if (StartsWith(p, "<!--")) return After(p + 4, "-->");
    if (StartsWith(p, "<![CDATA[")) {
      p = After(p + 9, "]]>");
      return p && *p ? p : nullptr;
    }
    if (StartsWith(p, "<!") || !IsNameStart(p[1])) return Unknown(p);
    return StartTag(p);
  }

  // An element's start tag; an element that is not empty leaves its content open.
  const char* StartTag(const char* p) {
    m_shape.depth = std::max(m_shape.depth, m_open + 1);
    if (m_shape.depth > kMaxXmlDepth) return nullptr;
    p = Name(SkipWhite(p + 1));
    int attributes = 0;
    for (;;) {
      p = SkipWhite(p);
      if (!p) return nullptr;
      if (*p == '/') return p[1] == '>' ? p + 2 : nullptr;
      if (*p == '>') {
        ++m_open;
        return p + 1;
      }
      m_shape.attributes = std::max(m_shape.attributes, ++attributes);
      if (attributes > kMaxXmlAttributes) return nullptr;
      p = Attribute(p);
      if (!p || !*p) return nullptr;
    }
  }

  // "</", a name, white space and '>'. TinyXML also wants the open element's name; where it
  // differs TinyXML's parse ends, so what is measured after it does not matter.
  const char* EndTag(const char* p) {
    p += 2;
    while (*p && IsNameChar(*p)) ++p;
    p = SkipWhite(p);
    if (!p || *p != '>') return nullptr;
    --m_open;
    return p + 1;
  }

  const char* const m_text;
  Reading m_reading;
  bool m_declarationDecides;
  const Reading m_declared;
  bool m_sawDeclaration = false;
  int m_open = 0;
  XmlShape m_shape;
};

}  // namespace

XmlShape MeasureXml(const char* text, TiXmlEncoding encoding) {
  if (!text) return {};
  const auto* u = reinterpret_cast<const unsigned char*>(text);
  if (encoding == TIXML_ENCODING_UNKNOWN && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
    encoding = TIXML_ENCODING_UTF8;
  }
  if (encoding != TIXML_ENCODING_UNKNOWN) {
    const Reading reading = encoding == TIXML_ENCODING_UTF8 ? Reading::Utf8 : Reading::Bytes;
    return Measure(text, reading, false, reading).Run();
  }
  // Undecided, TinyXML reads bytes until the first declaration at the top chooses UTF-8 or
  // bytes by its encoding; both readings are measured and the larger shape counts.
  Measure bytes(text, Reading::Bytes, true, Reading::Bytes);
  XmlShape shape = bytes.Run();
  if (bytes.SawDeclaration()) {
    const XmlShape utf8 = Measure(text, Reading::Bytes, true, Reading::Utf8).Run();
    shape.depth = std::max(shape.depth, utf8.depth);
    shape.attributes = std::max(shape.attributes, utf8.attributes);
  }
  return shape;
}

bool IsWithinXmlLimits(const XmlShape& shape) {
  return shape.depth <= kMaxXmlDepth && shape.attributes <= kMaxXmlAttributes;
}

bool ParseXmlDocument(TiXmlDocument& document, QByteArrayView bytes, TiXmlEncoding encoding, const QString& source) {
  document.Clear();
  // TinyXML steps over a UTF-8 lead byte's whole length, past the end of the text when it
  // stands last: the copy ends at the first NUL and the zeros after it stop TinyXML there.
  std::string text;
  if (!bytes.isEmpty()) text.assign(bytes.data(), ::strnlen(bytes.data(), static_cast<size_t>(bytes.size())));
  text.append(4, '\0');
  if (!IsWithinXmlLimits(MeasureXml(text.c_str(), encoding))) {
    TraceW("xml %ls refused: more than %d levels or %d attributes on one element", qUtf16Printable(source),
           kMaxXmlDepth, kMaxXmlAttributes);
    return false;
  }
  document.Parse(text.c_str(), nullptr, encoding);
  return !document.Error();
}
