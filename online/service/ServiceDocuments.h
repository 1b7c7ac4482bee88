#pragma once
// The two request documents of the service calls. Their texts are in the ANSI code page;
// CVTServiceClient::PostRequest sends them as UTF-8. Each document has one owner.

#include <QString>
#include <memory>
#include <tinyxml.h>

// The "o" document: a declaration (version "1.0", the encoding named, no standalone), the root
// "o" and its first child "method" with the method name, carrying type="string" unless
// `methodTyped` is false. Returns the document; `root` receives "o".
std::unique_ptr<TiXmlDocument> NewMethodDocument(const char* method, TiXmlElement*& root,
                                                const char* encoding = "GBK", bool methodTyped = true);

// Appends the element `name` with the text (converted to the ANSI code page) to `parent`,
// with type="string" when `typed`. Returns the new element.
TiXmlElement* AddField(TiXmlElement* parent, const char* name, const QString& value, bool typed = true);
// The same with a number formatted "%d".
TiXmlElement* AddField(TiXmlElement* parent, const char* name, int value, bool typed = true);

// The "request" document: the declaration (version "1.0", "GBK"), the root "request" with the
// attribute method, and its one child "info", which `info` receives.
std::unique_ptr<TiXmlDocument> NewParamDocument(const char* method, TiXmlElement*& info);
// Appends <param name="..." value="..."/> to "info"; the value goes through SetXmlAttributeW.
void AddParam(TiXmlElement* info, const char* name, const QString& value);
