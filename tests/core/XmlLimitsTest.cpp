/*
 * Holds the XML bounds against TinyXML itself: the nesting measured from the raw text must match
 * the tree that the library builds. The first test parses each text directly and compares the
 * depths. The others go through ParseXmlDocument and LoadXmlDocument, which must refuse texts that
 * are too deep, too large or too rich in attributes and leave the document without a root. The
 * last one checks where a text ends.
 */
#include "core/XmlLimits.h"

#include "common/TestEnv.h"
#include "core/Trace.h"
#include "core/XmlAnsi.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <string>

namespace {

// Counts elements only: the document, text and comments add no level of their own. For
// "<a><b/><c><d/></c></a>" the longest chain is a, c, d, which gives 3. It recurses once per
// level, so it is for trees of modest depth.
int TreeDepth(const TiXmlNode* node) {
  int deepest = 0;
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    deepest = std::max(deepest, TreeDepth(child));
  }
  return node->ToElement() ? deepest + 1 : deepest;
}

QByteArray Nested(int levels, const QByteArray& name = "a") {
  QByteArray text;
  for (int i = 0; i < levels; ++i) text += "<" + name + ">";
  for (int i = 0; i < levels; ++i) text += "</" + name + ">";
  return text;
}

struct ShapeCase {
  const char* what;
  QByteArray text;
  TiXmlEncoding encoding;
  int depth;       // the tree TinyXML builds
  // Differs from the tree only in the GBK row: TinyXML reads the text as ANSI and builds 1 level,
  // while the measure counts the UTF-8 reading too and gives 3.
  int measured = 0;  // 0: the same
};

// Each text is measured as deep as the tree TinyXML builds from it: what hides a '<' or a
// "</" from TinyXML hides it from the measure too. Where the declaration picks the reading,
// both readings count.
TEST(XmlLimits, MeasuresTheNestingTinyXmlBuilds) {
  const ShapeCase cases[] = {
      {"plain nesting", Nested(5), TIXML_ENCODING_LEGACY, 5},
      {"empty elements add a level", "<a><b/><c><d/></c></a>", TIXML_ENCODING_LEGACY, 3},
      {"a close at the top is no close", "</a></a><a><b><c/></b></a>", TIXML_ENCODING_LEGACY, 3},
      {"tags in a comment", "<a><!-- </a></a> --><b><c/></b></a>", TIXML_ENCODING_LEGACY, 3},
      {"tags in CDATA", "<a><![CDATA[</a></a>]]><b><c/></b></a>", TIXML_ENCODING_LEGACY, 3},
      {"closes in a quoted value", "<a x=\"</a></a>\"><b y='</b>'><c/></b></a>", TIXML_ENCODING_LEGACY, 3},
      {"a '>' in the declaration's value", "<?xml version=\"></a></a>\"?><a><b><c/></b></a>", TIXML_ENCODING_LEGACY, 3},
      {"closes inside a numeric entity", "<a>&#x</a></a>x;<b>&#</b>#;<c/></b></a>", TIXML_ENCODING_LEGACY, 3},
      {"UTF-8 lead bytes swallow a close", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE0</<b>\xE0</<c/></b></a>",
       TIXML_ENCODING_UNKNOWN, 3},
      {"the same bytes read as ANSI close", "<?xml version=\"1.0\" encoding=\"GBK\"?><a>\xE0</<b>\xE0</<c/></b></a>",
       TIXML_ENCODING_UNKNOWN, 1, 3},
      {"a file read as ANSI whatever it declares", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE0</<b>\xE0</<c/></b></a>",
       TIXML_ENCODING_LEGACY, 1},
      {"a byte order mark chooses UTF-8", "\xEF\xBB\xBF<a>\xE0</<b/></a>", TIXML_ENCODING_UNKNOWN, 2},
      {"end tags with white space", "<a><b><c/></b  ></a\t>", TIXML_ENCODING_LEGACY, 3},
  };
  for (const ShapeCase& c : cases) {
    // The zero bytes after the text keep a reader inside the buffer when a UTF-8 lead byte near
    // the end announces more bytes than are there.
    std::string padded(c.text.constData(), size_t(c.text.size()));
    padded.append(4, '\0');
    EXPECT_EQ(MeasureXml(padded.c_str(), c.encoding).depth, c.measured ? c.measured : c.depth) << c.what;
    TiXmlDocument document;
    // Parses with TinyXML directly, not through ParseXmlDocument, so that no bound of ours shapes
    // the tree that serves as the reference.
    document.Parse(padded.c_str(), nullptr, c.encoding);
    EXPECT_EQ(TreeDepth(&document), c.depth) << c.what;
  }
}

TEST(XmlLimits, DeepOrAttributeHeavyDocumentsAreRefusedWithATraceLine) {
  ScopedTestHome home;
  QByteArray manyAttributes = "<a";
  // The loop includes its bound, so the element has one attribute too many. The names all differ,
  // so repeated names play no part in the refusal.
  for (int i = 0; i <= kMaxXmlAttributes; ++i) manyAttributes += " n" + QByteArray::number(i) + "=\"1\"";
  manyAttributes += "/>";
  const struct {
    const char* what;
    QByteArray text;
    bool parsed;
  } cases[] = {
      {"at the depth bound", Nested(kMaxXmlDepth), true},
      {"one level deeper", Nested(kMaxXmlDepth + 1), false},
      {"38,000 levels (overflowed the stack)", Nested(38000), false},
      {"too many attributes", manyAttributes, false},
  };
  for (const auto& c : cases) {
    TiXmlDocument document;
    EXPECT_EQ(ParseXmlDocument(document, c.text, TIXML_ENCODING_UNKNOWN, QStringLiteral("case")), c.parsed) << c.what;
    EXPECT_EQ(document.RootElement() != nullptr, c.parsed) << c.what;
  }
  // One trace line for each of the three refused rows and none for the accepted one.
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(QStringLiteral("xml case refused")), 3);
}

TEST(XmlLimits, EveryFileReadGoesThroughTheBounds) {
  ScopedTestHome home;
  const QString path = home.Path() + QStringLiteral("pos.xml");
  ASSERT_TRUE(WriteFileBytes(path, "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + Nested(38000, "wnd")));
  TiXmlDocument document;
  EXPECT_FALSE(LoadXmlDocument(document, path));
  EXPECT_EQ(document.RootElement(), nullptr);

  // The spaces alone reach the size bound and the tags add 13 bytes, so the file is just over it
  // with a single level of nesting. The small file below then loads into the same document object.
  ASSERT_TRUE(WriteFileBytes(path, "<skin>" + QByteArray(kMaxXmlFileBytes, ' ') + "</skin>"));
  EXPECT_FALSE(LoadXmlDocument(document, path));
  ASSERT_TRUE(WriteFileBytes(path, "<skin>" + QByteArray(1000, ' ') + "</skin>"));
  EXPECT_TRUE(LoadXmlDocument(document, path));
}

// The text after a NUL is not read, even where a UTF-8 lead byte before it announces more.
TEST(XmlLimits, TextEndsAtItsFirstNul) {
  QByteArray text = "<?xml version=\"1.0\"?><a>";
  // In UTF-8 0xF0 starts a sequence of four bytes. A reader that trusted it would step over the
  // NUL, 'A' and 'B' and go on into the 200 levels behind them.
  text += char(0xF0);
  text += '\0';
  text += "AB" + Nested(200);
  TiXmlDocument document;
  ParseXmlDocument(document, text, TIXML_ENCODING_UNKNOWN, QStringLiteral("reply"));
  // Only <a> lies before the NUL, so one level is the most there can be. It is never closed, which
  // is why the parse result above is not looked at.
  EXPECT_LE(TreeDepth(&document), 1);
}

}  // namespace
