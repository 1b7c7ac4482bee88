#include "Player.h"

#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/PlayCore.h"
#include "online/web/PageViewPlace.h"
#include "online/web/WebViews.h"
#include "platform/win/AfxWin.h"
#include "platform/win/DragDrop.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/InPlaceEdit2.h"
#include "ui/WndDirectUI.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const win::test::MenuItem* FindItem(const std::vector<win::test::MenuItem>& items, const QString& text) {
  for (const win::test::MenuItem& item : items) {
    if (!item.separator && item.id != 0 && item.text == text) return &item;
    if (const win::test::MenuItem* inner = FindItem(item.submenu, text)) return inner;
  }
  return nullptr;
}

void CollectTexts(const std::vector<win::test::MenuItem>& items, QStringList& texts) {
  for (const win::test::MenuItem& item : items) {
    if (item.separator) continue;
    texts << item.text;
    CollectTexts(item.submenu, texts);
  }
}

QWidget* WidgetOf(HWND hwnd) {
  CWnd* window = hwnd ? CWnd::FromHandle(hwnd) : nullptr;
  return window ? window->GetWidget() : nullptr;
}

}  // namespace

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << qPrintable(text) << '"'; }

Player::Player(JourneyDriver& driver, standin::StandinServer& service)
    : m_driver(driver),
      m_service(service),
      m_boxHook(std::in_place, [this](const win::test::MessageBoxRequest& request) {
        boxes << request.text + u'|' + request.caption;
        return m_boxAnswer;
      }),
      m_menuHook([this](const win::test::MenuRequest& request) -> UINT {
        QStringList texts;
        CollectTexts(request.items, texts);
        menus.push_back(texts);
        if (m_menuChoices.empty()) return 0;
        const QString choice = m_menuChoices.front();
        m_menuChoices.pop_front();
        const win::test::MenuItem* item = FindItem(request.items, choice);
        if (!item) ADD_FAILURE() << "the menu offers no \"" << qPrintable(choice) << "\": " << qPrintable(texts.join(u','));
        return item ? item->id : 0;
      }),
      m_fileHook([this](const win::test::FileDialogRequest&) -> std::optional<QStringList> {
        if (m_fileAnswers.empty()) return std::nullopt;
        std::optional<QStringList> answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        return answer;
      }),
      m_folderHook([this](const win::test::FolderPickerRequest& request) -> std::optional<QString> {
        folderPickerTitles << request.title;
        if (m_folderAnswers.empty()) return std::nullopt;
        std::optional<QString> answer = m_folderAnswers.front();
        m_folderAnswers.pop_front();
        return answer;
      }) {}

Player::~Player() = default;

bool Player::Started() const {
  auto* app = dynamic_cast<CVelotuneApp*>(AfxGetApp());
  auto* controller = app ? dynamic_cast<CMainDlg*>(app->m_pMainWnd) : nullptr;
  return controller && controller->m_hWnd && Visible(controller->Views().MainWindow());
}

CMainDlg& Player::Controller() const { return *dynamic_cast<CMainDlg*>(AfxGetApp()->m_pMainWnd); }

CPlayerViews& Player::Views() const { return dynamic_cast<CPlayerViews&>(Controller().Views()); }

CVelotuneDlg& Player::Main() const { return Views().Main(); }

HWND Player::Window(const QString& title) {
  const HWND hwnd = ::FindWindow(QString(), title);
  return hwnd && ::IsWindowVisible(hwnd) ? hwnd : nullptr;
}

bool Player::Visible(HWND hwnd) { return hwnd && ::IsWindowVisible(hwnd); }

bool Player::Visible(const CWnd* window) { return window && Visible(window->m_hWnd); }

QString Player::Text(HWND hwnd) { return hwnd ? ::GetWindowText(hwnd) : QString(); }

QString Player::Text(const CWnd* window) { return window ? Text(window->m_hWnd) : QString(); }

HWND Player::Item(HWND dialog, int id) { return dialog ? ::GetDlgItem(dialog, id) : nullptr; }

void Player::Click(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) {
    ADD_FAILURE() << "no window to click";
    return;
  }
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void Player::Click(const CWnd* window) { Click(window ? window->m_hWnd : nullptr); }

void Player::ClickAt(const CWnd* window, QPoint at, Qt::MouseButton button) {
  QWidget* widget = window ? window->GetClientWidget() : nullptr;
  if (!widget) {
    ADD_FAILURE() << "no window to click";
    return;
  }
  QTest::mouseMove(widget, at);
  QTest::mouseClick(widget, button, {}, at);
}

void Player::ClickAcross(const CWnd* window, double fraction) {
  QWidget* widget = window ? window->GetClientWidget() : nullptr;
  ClickAt(window, widget ? QPoint(static_cast<int>(widget->width() * fraction), widget->height() / 2) : QPoint());
}

void Player::DoubleClick(HWND hwnd, QPoint at) {
  CWnd* window = hwnd ? CWnd::FromHandle(hwnd) : nullptr;
  QWidget* widget = window ? window->GetClientWidget() : nullptr;
  if (!widget) {
    ADD_FAILURE() << "no window to click";
    return;
  }
  // The first click selects, the double click follows, as the mouse sends them.
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

void Player::Type(HWND edit, const QString& text) {
  QWidget* widget = WidgetOf(edit);
  auto* line = widget ? qobject_cast<QLineEdit*>(widget) : nullptr;
  if (!line && widget) line = widget->findChild<QLineEdit*>();
  if (!line) {
    ADD_FAILURE() << "no edit to type into";
    return;
  }
  line->setFocus();
  line->selectAll();
  // As an input method hands over what was typed: Chinese text too.
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QApplication::sendEvent(line, &typed);
}

void Player::PressEnter(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  QWidget* target = widget ? widget->focusProxy() ? widget->focusProxy() : widget : nullptr;
  if (auto* line = widget ? widget->findChild<QLineEdit*>() : nullptr) target = line;
  if (!target) {
    ADD_FAILURE() << "no window for the key";
    return;
  }
  QTest::keyClick(target, Qt::Key_Return);
}

void Player::DropFiles(const CWnd* window, const QStringList& paths) {
  QWidget* widget = window ? window->GetClientWidget() : nullptr;
  if (!widget) {
    ADD_FAILURE() << "no window to drop on";
    return;
  }
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at = widget->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
}

QImage Player::Grab(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget ? widget->grab().toImage() : QImage();
}

namespace {

CDirectUIItem* FindEntry(const std::vector<std::unique_ptr<CDirectUIItem>>& items, const QString& name) {
  for (const auto& item : items) {
    if (item->GetName() == name) return item.get();
    if (CDirectUIItem* inner = FindEntry(item->SubItems(), name)) return inner;
  }
  return nullptr;
}

}  // namespace

CDirectUIItem* Player::TreeItem(const QString& name) const {
  CWndDirectUI* tree = Main().m_wndTree.get();
  for (int g = 0; tree && g < tree->GetGroupCount(); ++g)
    if (CDirectUIItem* item = FindEntry(tree->GetGroup(g)->Items(), name)) return item;
  return nullptr;
}

std::optional<QPoint> Player::TreeItemPlace(const QString& name) const {
  CWndDirectUI* tree = Main().m_wndTree.get();
  if (!tree) return std::nullopt;
  CDirectUIItem* item = TreeItem(name);
  CDirectUIGroup* group = nullptr;
  for (int g = 0; !item && !group && g < tree->GetGroupCount(); ++g)
    if (tree->GetGroup(g)->GetName() == name) group = tree->GetGroup(g);
  if (!item && !group) return std::nullopt;
  tree->PaintContent(nullptr);  // the entries where the next paint puts them
  CRect client;
  tree->GetClientRect(&client);
  const int x = item ? item->GetRowRect().CenterPoint().x : group->HeaderRect().CenterPoint().x;
  for (int y = client.top; y < client.bottom; y += 4) {
    const CPoint at(x, y);
    if (item ? tree->ItemFromPoint(at) == item : !tree->ItemFromPoint(at) && tree->NodeFromPoint(at) == group->GetNode())
      return QPoint(x, y);
  }
  return std::nullopt;
}

bool Player::ClickTreeItem(const QString& name, Qt::MouseButton button) const {
  if (const std::optional<QPoint> place = TreeItemPlace(name)) {
    QWidget* tree = Main().m_wndTree->GetClientWidget();
    // The pointer comes to the entry first: the tree acts on the entry under it.
    QTest::mouseMove(tree, *place);
    QTest::mouseClick(tree, button, {}, *place);
    return true;
  }
  ADD_FAILURE() << "the tree shows no entry \"" << qPrintable(name) << "\"";
  return false;
}

namespace {

CDirectUIItem* FindRenaming(const std::vector<std::unique_ptr<CDirectUIItem>>& items) {
  for (const auto& item : items) {
    if (item->GetRenameEdit()) return item.get();
    if (CDirectUIItem* inner = FindRenaming(item->SubItems())) return inner;
  }
  return nullptr;
}

}  // namespace

HWND Player::TreeRenameEdit() const {
  CWndDirectUI* tree = Main().m_wndTree.get();
  for (int g = 0; tree && g < tree->GetGroupCount(); ++g)
    if (CDirectUIItem* item = FindRenaming(tree->GetGroup(g)->Items())) return item->GetRenameEdit()->m_hWnd;
  return nullptr;
}

QString Player::ShownListName() const {
  IVTNode* node = Controller().GetCurNode();
  return node ? node->GetName() : QString();
}

QStringList Player::ShownRows(const QString& folder) const {
  QStringList rows;
  CEditList* list = Main().m_pSongList.get();
  const MediaList* shown = Controller().m_pShowList;
  if (!list || !list->m_hWnd) return rows;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (!folder.isEmpty()) {
      IMedia* song = shown && row < static_cast<int>(shown->size()) ? (*shown)[static_cast<size_t>(row)] : nullptr;
      if (!song || !song->GetRecord() || !song->GetRecord()->LSrc.startsWith(folder)) continue;
    }
    rows << list->GetItemText(row, 1) + u'|' + list->GetItemText(row, 2) + u'|' + list->GetItemText(row, 3);
  }
  return rows;
}

QPoint Player::RowPoint(int row, int column) const {
  CEditList* list = Main().m_pSongList.get();
  if (!list) return {};
  list->EnsureVisible(row, FALSE);
  CRect rect;
  list->GetSubItemRect(row, column, LVIR_BOUNDS, rect);
  return QPoint(rect.CenterPoint().x, rect.CenterPoint().y);
}

bool Player::DragRowToTreeEntry(int row, const QString& name) const {
  QWidget* list = Main().m_pSongList ? Main().m_pSongList->GetClientWidget() : nullptr;
  QWidget* tree = Main().m_wndTree ? Main().m_wndTree->GetClientWidget() : nullptr;
  const std::optional<QPoint> target = TreeItemPlace(name);
  if (!list || !tree || !target || row >= Main().m_pSongList->GetItemCount()) {
    ADD_FAILURE() << "no row " << row << " to drag onto \"" << qPrintable(name) << "\"";
    return false;
  }
  // The drag the list starts ends where the user lets go: over the entry.
  const win::test::DragHook drop([tree, at = *target](const win::test::DragRequest& request) -> DWORD {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, request.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree, &enter);
    QDragMoveEvent move(at, actions, request.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree, &move);
    QDropEvent dropped(at, actions, request.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree, &dropped);
    return dropped.isAccepted() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  });
  const QPoint from = RowPoint(row, 1);
  const QPoint away = from + QPoint(0, 2 * QApplication::startDragDistance() + 1);
  QTest::mouseMove(list, from);
  QTest::mousePress(list, Qt::LeftButton, {}, from);
  // The pointer moves with the button held: the list begins its drag.
  QMouseEvent moved(QEvent::MouseMove, away, list->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &moved);
  QTest::mouseRelease(list, Qt::LeftButton, {}, away);
  if (drop.Calls() == 0) ADD_FAILURE() << "the list began no drag";
  return drop.Calls() > 0;
}

int Player::PlayState() const { return Controller().GetPlayState(); }

QString Player::PlayingTitle() const {
  IMedia* song = Controller().m_pCurMedia;
  return song && song->GetRecord() ? song->GetRecord()->Song : QString();
}

bool Player::Plays(const QString& title) const {
  return PlayState() == CVTPlayCore::kPlaying && PlayingTitle() == title && Controller().m_pPlayCore->GetPosition() > 0;
}

QWebEngineView* Player::PageBrowser() const {
  IPageView* view = Main().m_pPageView->View();
  return view ? qobject_cast<QWebEngineView*>(view->Browser()) : nullptr;
}

QWebEngineView* Player::LoginBrowser() const {
  CDialog* box = Main().m_pLoginDlg.get();
  QWidget* widget = Visible(box) ? box->GetWidget() : nullptr;
  return widget ? widget->findChild<QWebEngineView*>() : nullptr;
}

void Player::ClickPage(QPoint at, QWebEngineView* browser) const {
  if (!browser) browser = PageBrowser();
  if (!browser) {
    ADD_FAILURE() << "no page view to click";
    return;
  }
  QWidget* target = browser->focusProxy() ? browser->focusProxy() : browser;
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

QString Player::Caption() const { return Text(&Main().m_stcCaption); }
