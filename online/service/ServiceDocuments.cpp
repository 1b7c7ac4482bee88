/*
 * Builds the XML trees of service requests from the top down. Each builder creates the document
 * with its declaration, links the fixed elements and hands back one inner element, to which the
 * caller then adds fields or parameters. The document owns all nodes, so that inner pointer is
 * valid only as long as the returned document.
 */
#include "online/service/ServiceDocuments.h"

#include "core/XmlAnsi.h"
#include "platform/text/AnsiText.h"

namespace {

TiXmlElement* AppendElement(TiXmlNode* parent, const char* name) {
  // LinkEndChild takes ownership of the new element, so nothing here deletes it.
  return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

std::unique_ptr<TiXmlDocument> NewDocument(const char* encoding) {
  auto document = std::make_unique<TiXmlDocument>();
  // The declaration has to be linked first, as XML allows nothing before it.
  document->LinkEndChild(new TiXmlDeclaration("1.0", encoding, ""));
  return document;
}

}  // namespace

std::unique_ptr<TiXmlDocument> NewMethodDocument(const char* method, TiXmlElement*& root, const char* encoding,
                                                bool methodTyped) {
  std::unique_ptr<TiXmlDocument> document = NewDocument(encoding);
  root = AppendElement(document.get(), "o");
  // Added before the caller gets the root, which keeps "method" ahead of the caller's fields.
  AddField(root, "method", QString::fromLatin1(method), methodTyped);
  return document;
}

TiXmlElement* AddField(TiXmlElement* parent, const char* name, const QString& value, bool typed) {
  TiXmlElement* element = AppendElement(parent, name);
  if (typed) element->SetAttribute("type", "string");
  const QByteArray text = text::ToAnsi(value);
  // An empty value leaves the element without a text node; the element itself is still sent.
  if (!text.isEmpty()) element->LinkEndChild(new TiXmlText(text.constData()));
  return element;
}

TiXmlElement* AddField(TiXmlElement* parent, const char* name, int value, bool typed) {
  return AddField(parent, name, QString::number(value), typed);
}

std::unique_ptr<TiXmlDocument> NewParamDocument(const char* method, TiXmlElement*& info) {
  std::unique_ptr<TiXmlDocument> document = NewDocument("GBK");
  TiXmlElement* root = AppendElement(document.get(), "request");
  root->SetAttribute("method", method);
  info = AppendElement(root, "info");
  return document;
}

void AddParam(TiXmlElement* info, const char* name, const QString& value) {
  TiXmlElement* param = AppendElement(info, "param");
  param->SetAttribute("name", name);
  // Unlike AddField, the value is passed on unconverted, because SetXmlAttributeW takes the wide
  // text.
  SetXmlAttributeW(param, "value", value);
}
