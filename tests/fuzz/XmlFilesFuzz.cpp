/*
 * Uses the first byte to pick one of six XML readers and gives it the remaining bytes. Before
 * that, the text goes through a check of the XML measure against the tree TinyXML really builds.
 * Most readers get their input as a file; the service reply is parsed from a buffer, and its
 * fields are then read through the whole tree.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "controller/SingleInstance.h"
#include "core/VTConf.h"
#include "core/XmlLimits.h"
#include "media/ScanExclusions.h"
#include "media/VTMediaData.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ReplyFields.h"

#include <algorithm>
#include <string>

namespace {

struct TreeShape {
  int depth = 0;
  int attributes = 0;
};

// Works from the leaves up and counts elements only, so the document node adds no depth: <a
// x="1"><b/></a> has depth 2. The attribute figure is the largest on a single element, not a sum.
TreeShape ShapeOf(const TiXmlNode* node) {
  TreeShape shape;
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    const TreeShape below = ShapeOf(child);
    shape.depth = std::max(shape.depth, below.depth);
    shape.attributes = std::max(shape.attributes, below.attributes);
  }
  if (const TiXmlElement* element = node->ToElement()) {
    ++shape.depth;
    int count = 0;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++count;
    shape.attributes = std::max(shape.attributes, count);
  }
  return shape;
}

// What TinyXML builds from a text the measure lets through never nests deeper, nor holds more
// attributes on one element, than measured.
void CheckMeasure(const QByteArray& bytes, TiXmlEncoding encoding) {
  // Cut at the first zero byte, so that measure and parser see the same text.
  std::string text(bytes.constData(), ::strnlen(bytes.constData(), static_cast<size_t>(bytes.size())));
  text.append(4, '\0');
  const XmlShape measured = MeasureXml(text.c_str(), encoding);
  // Text over the limits is never parsed here, which also keeps ShapeOf's recursion shallow as
  // long as the measure holds.
  if (!IsWithinXmlLimits(measured)) return;
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, encoding);
  const TreeShape built = ShapeOf(&document);
  fuzz::Require(built.depth <= measured.depth, "the measure is never below TinyXML's nesting");
  fuzz::Require(built.attributes <= measured.attributes, "the measure counts every attribute TinyXML keeps");
}

// Goes along siblings by loop and down by recursion; a null element ends both. The values are
// dropped, as only the reading is exercised.
void ReadReplyFields(const TiXmlElement* element) {
  for (; element; element = element->NextSiblingElement()) {
    Utf8Text(element->GetText());
    LeadingNumber(element->GetText());
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      ChildText(element, child->Value());
      ChildNumber(element, child->Value());
    }
    ReadReplyFields(element->FirstChildElement());
  }
}

}  // namespace

int FuzzXmlFiles(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  // Values 0 to 4 have their own case and 5 falls to the default: a first byte of 11 selects the
  // service reply.
  const int reader = data[0] % 6;
  CheckMeasure(bytes, reader == 5 ? TIXML_ENCODING_UNKNOWN : TIXML_ENCODING_LEGACY);
  switch (reader) {
    case 0: {
      fuzz::WriteInput(QStringLiteral("Config.xml"), bytes);
      CVTConf conf;
      conf.LoadConfig(fuzz::Folder());
      break;
    }
    case 1: {
      CVTConf conf;
      conf.LoadServerXml(fuzz::WriteInput(QStringLiteral("server.xml"), bytes));
      // keys() returns a list of its own, so the loop does not depend on the map staying unchanged
      // during the lookups.
      for (const QString& name : conf.m_mapUrls.keys()) conf.GetServerUrl(name);
      break;
    }
    case 2: {
      CVTMediaData library;  // takes the store, and its tree, with it
      library.LoadTreeXml(fuzz::WriteInput(QStringLiteral("tree.xml"), bytes));
      break;
    }
    case 3: {
      CScanExclusions exclusions;
      exclusions.Load(fuzz::WriteInput(QStringLiteral("filtermap.xml"), bytes));
      IsExcludedFolderName(u"Music 音乐", exclusions.Patterns());
      break;
    }
    case 4:
      ReadHandoverFile(fuzz::WriteInput(QStringLiteral("file.xml"), bytes));
      break;
    default: {
      // As the POST leaves it: the reply, a terminating zero, the rest of the buffer zero.
      ServiceReply reply;
      reply.buffer.assign(bytes.begin(), bytes.end());
      reply.buffer.resize(reply.buffer.size() + 64, '\0');
      // The length leaves out the added zeros: a 10-byte reply has a 74-byte buffer and length 10.
      reply.nLength = static_cast<int>(bytes.size());
      if (CVTServiceClient::ParseReply(reply) == 1) ReadReplyFields(reply.document.RootElement());
      break;
    }
  }
  return 0;
}
