#include "online/service/UsageEvents.h"

#include "online/http/CVTUrlEncode.h"
#include "platform/text/AnsiText.h"

namespace {

QString Encoded(QStringView text) {
  return QString::fromLatin1(CVTUrlEncode().Encode(text::ToUtf8(text)));
}

struct NamedSmartList {
  QStringView name;
  QStringView type;
};
constexpr NamedSmartList kSmartLists[] = {
    {u"试听列表", u"stlb"}, {u"最近播放", u"zjbf"}, {u"最常播放", u"zcbf"},
    {u"最近添加", u"zjtj"}, {u"我的收藏夹", u"scj"},
};

}  // namespace

QStringView UsageTypeOfNode(int nodeType, const QString& nodeName) {
  switch (nodeType) {
    case 4:
      for (const NamedSmartList& list : kSmartLists) {
        if (nodeName == list.name) return list.type;
      }
      return {};
    case 21: return u"qbyy";
    case 30: return u"yywp";
    case 51: return u"yytj";
    case 52: return u"sbtt";
    case 53: return u"cltj";
    case 54: return u"clgl";
    default: return {};
  }
}

QString BuildUsageLogUrl(const QString& endpoint, QStringView type, const QString& f1, const QString& f2,
                         const QString& f3, const QString& f4, const QString& f5, const QString& f6) {
  const QString separator = QStringLiteral("<|>");
  QString url = endpoint + QStringLiteral("?m=log&type=") + Encoded(type) + QStringLiteral("&value=") + separator +
                QStringLiteral("common_type") + separator;
  for (const QString* field : {&f1, &f2, &f3, &f4, &f5, &f6}) url += separator + Encoded(*field);
  return url + separator + separator + separator + separator;
}
