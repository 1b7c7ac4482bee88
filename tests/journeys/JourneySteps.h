#pragma once
// Parts that many journeys share, each awaited as a journey of its own, at once (`co_await
// Part(...)`): their arguments are references to the awaiting journey's values.

#include "Journey.h"

#include <QString>
#include <Qt>

class IMedia;
class Player;

// The song of that title in the library's local list, or null.
IMedia* SongTitled(Player& p, const QString& title);

// The player up with its main window, the welcome dialog of a first start declined (no scan),
// and the recommendations shown.
Journey DeclineTheWelcome(Player& p);
// The same for a first start given songs on its command line: they join the library on the
// user-interface thread while the start-up work decides on its own thread whether the library
// is empty, so the welcome dialog comes only when the decision came first; declined when it does.
Journey DeclineTheWelcomeIfAsked(Player& p);
// The service's recommendations arrived and shown (their arrival selects their list, so a
// journey that selects a list waits for them first).
Journey WaitForRecommendations(Player& p);
// An item of the main menu (its menu button, then the item of that text in a submenu).
Journey ChooseFromMainMenu(Player& p, const QString& item);
// The songs-added message: its count kept in `count`, then closed with its button.
Journey ConfirmSongsAdded(Player& p, QString& count);
// The search kind chosen from its menu ("本地搜索", "网络搜索"), the text typed into the search box,
// and the search button.
Journey Search(Player& p, const QString& kind, const QString& text);
// A click on the `index`-th element of the page view's page whose text is `text` (a link or a
// button), where the page shows it.
Journey ClickOnPage(Player& p, const QString& text, int index = 0);
// The same on the login box's page.
Journey ClickOnLoginPage(Player& p, const QString& text);
// A new play list named `name` (the main menu's command, the name typed over the new entry).
Journey NewPlaylist(Player& p, const QString& name);
// The files added to the play list through its menu in the tree; the list then shown.
Journey FillPlaylist(Player& p, const QString& name, const QStringList& files);
// The tree's entry of that name clicked once it is there (the tree fills as the library, the
// play lists and the service's nodes arrive).
Journey ClickTreeEntry(Player& p, const QString& name, Qt::MouseButton button = Qt::LeftButton);
// A first start that leaves in compact mode: the welcome declined, compact mode chosen from the
// main menu, the player ended from the compact bar. The next start comes up in compact mode.
Journey LeaveInCompactMode(Player& p);
// A start in compact mode up: the compact bar shown (the main window does not come), the
// start-up done.
Journey StartedInCompactMode(Player& p);
// The exit button: the windows go, the player ends once its work has stopped. The journey's
// last step.
Journey ExitThePlayer(Player& p);
