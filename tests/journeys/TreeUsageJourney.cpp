// The entries of the navigation tree the user selects, each reported to the service as the
// usage event of its kind.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"

namespace {

class TreeUsageJourney : public JourneyTest {};

// The events of tree selections the stand-in service received, oldest first.
QStringList TreeEventsReceived(Player& p) {
  static const QStringList treeEvents{QStringLiteral("stlb"), QStringLiteral("zjbf"), QStringLiteral("zcbf"),
                                      QStringLiteral("zjtj"), QStringLiteral("scj"),  QStringLiteral("qbyy"),
                                      QStringLiteral("yywp"), QStringLiteral("yytj"), QStringLiteral("sbtt"),
                                      QStringLiteral("cltj"), QStringLiteral("clgl")};
  QStringList events;
  for (const standin::RecordedRequest& request : p.Service().RequestsFor("log")) {
    const QString type = QString::fromStdString(request.Field("type"));
    if (treeEvents.contains(type)) events << type;
  }
  return events;
}

TEST_F(TreeUsageJourney, EachSelectedEntryReportsItsKind) {
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    // The smart lists by their names, the library and a service page by their kinds; a play
    // list reports nothing. (What the start-up selected went before: the events keep their order.)
    const QString entries[] = {QStringLiteral("最近播放"), QStringLiteral("默认列表"), QStringLiteral("本地音乐"),
                               QStringLiteral("我的收藏夹"), QStringLiteral("最常播放"), QStringLiteral("音乐推荐")};
    for (const QString& entry : entries) {
      co_await ClickTreeEntry(p, entry);
      co_await p.Until("the entry selected", [&p, &entry] { return p.ShownListName() == entry; });
    }
    const QStringList reported{QStringLiteral("zjbf"), QStringLiteral("qbyy"), QStringLiteral("scj"),
                               QStringLiteral("zcbf"), QStringLiteral("yytj")};
    co_await p.Until(
        "the usage events at the service",
        [&p, &reported] {
          const QStringList events = TreeEventsReceived(p);
          return events.size() >= reported.size() && events.mid(events.size() - reported.size()) == reported;
        },
        JourneyDriver::kDefaultWaitMs, [&p] { return TreeEventsReceived(p).join(u',').toStdString(); });

    co_await ExitThePlayer(p);
  });
}

}  // namespace
