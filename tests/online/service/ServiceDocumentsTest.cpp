/*
 * Builds the two kinds of XML document that service requests carry and compares their printed text
 * byte for byte, so a change in element order, indentation, declared encoding or value encoding
 * fails here. Nothing is sent.
 */
#include "online/service/ServiceDocuments.h"

#include "platform/text/AnsiText.h"

#include <gtest/gtest.h>

namespace {

std::string Print(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  document.Accept(&printer);
  return printer.CStr();
}

}  // namespace

TEST(ServiceDocuments, MethodDocumentListsMethodThenFieldsWithTheirTypes) {
  TiXmlElement* root = nullptr;
  auto document = NewMethodDocument("synsongs2group", root, "UTF-8", false);
  // The last argument decides whether the element carries a type attribute: GroupId and
  // PlayListName pass false and print bare, while flash leaves the default and prints
  // type="string".
  AddField(root, "GroupId", 812, false);
  AddField(root, "PlayListName", QStringLiteral("我的歌"), false);
  AddField(root, "flash", QString());
  // The declaration says UTF-8, yet the list name is expected in ANSI code page bytes, which is
  // why the string is joined from text::ToAnsi.
  EXPECT_EQ(Print(*document), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                              "<o>\n"
                              "    <method>synsongs2group</method>\n"
                              "    <GroupId>812</GroupId>\n"
                              "    <PlayListName>" + text::ToAnsi(u"我的歌").toStdString() + "</PlayListName>\n"
                              "    <flash type=\"string\" />\n"
                              "</o>\n");
}

TEST(ServiceDocuments, ParamDocumentHoldsNamedValuesInTheAnsiCodePage) {
  TiXmlElement* info = nullptr;
  auto document = NewParamDocument("lrc", info);
  AddParam(info, "artist", QStringLiteral("王菲"));
  AddParam(info, "type", QStringLiteral("lrc"));
  // No encoding was passed, so GBK is the default of this document kind.
  EXPECT_EQ(Print(*document), "<?xml version=\"1.0\" encoding=\"GBK\" ?>\n"
                              "<request method=\"lrc\">\n"
                              "    <info>\n"
                              "        <param name=\"artist\" value=\"" + text::ToAnsi(u"王菲").toStdString() + "\" />\n"
                              "        <param name=\"type\" value=\"lrc\" />\n"
                              "    </info>\n"
                              "</request>\n");
}
