#pragma once
// TinyXML documents whose texts are bytes of the ANSI code page ("Config.xml", "server.xml",
// the service's requests and replies). TinyXML passes the bytes through; these helpers convert
// at the boundary. Safe from any thread on documents the caller owns.

#include <QString>
#include <tinyxml.h>

// Sets the attribute to the wide text converted to the ANSI code page.
void SetXmlAttributeW(TiXmlElement* element, const char* name, const QString& value);
// The attribute converted from the ANSI code page; empty when it is missing.
QString GetXmlAttributeW(const TiXmlElement* element, const char* name);
// The attribute read as the C library's atoi reads it (leading blanks and a sign allowed,
// parsing stops at the first other character, no digits gives 0, out-of-range values are
// clamped); 0 when it is missing.
int GetXmlAttributeInt(const TiXmlElement* element, const char* name);

// Reads and parses the file (a UTF-8 path). Its bytes are taken as ANSI, whatever the
// declaration says, so no multi-byte character can swallow a quote. False when the file cannot
// be read or parsed, or is refused by the bounds of XmlLimits.h (with a trace line).
bool LoadXmlDocument(TiXmlDocument& document, const QString& path);
// Prints the document with TinyXML's standard printer and replaces the file whole
// unless it is read-only (ReplaceSettingsFile). False when the file was not replaced.
bool SaveXmlDocument(const TiXmlDocument& document, const QString& path);
