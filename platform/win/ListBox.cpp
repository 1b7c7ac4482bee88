/*
 * Runs a Win32 list box on a QListWidget. LB_ messages arrive in ClassProc, which reads or changes
 * the items directly, with strings passed as QString pointers. Qt's signals travel the other way,
 * to the parent as LBN_ notifications, subject to the style ApplyStyle last stored. Content and
 * selection changes asked for by message run inside Quietly, so that the parent hears only of
 * selections the user makes.
 */
#include "platform/win/ListBox.h"

#include <QListWidget>
#include <QScrollBar>

#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

// The first role Qt leaves to applications, so the item data cannot collide with the text or other
// built-in roles.
constexpr int kDataRole = Qt::UserRole;

class ListBoxWidget : public ScrollWndWidget<QListWidget> {
 public:
  ListBoxWidget(const CREATESTRUCT&, QWidget* parent) : ScrollWndWidget<QListWidget>(parent) {
    // Lets the view measure one row and reuse the result, which keeps long lists quick; it relies
    // on rows of equal height.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(this, &QListWidget::itemSelectionChanged, this, [this] {
      if (!m_quiet && (m_style & LBS_NOTIFY)) NotifyParent(LBN_SELCHANGE);
    });
    // No test of m_quiet here: a double click comes from the user, not from a change made by
    // message.
    QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this] {
      if (m_style & LBS_NOTIFY) NotifyParent(LBN_DBLCLK);
    });
  }

  void ApplyStyle(DWORD style, DWORD exStyle) override {
    m_style = style;
    // The order decides when several bits are set: LBS_NOSEL wins over LBS_EXTENDEDSEL, which wins
    // over LBS_MULTIPLESEL.
    if (style & LBS_NOSEL) {
      setSelectionMode(QAbstractItemView::NoSelection);
    } else if (style & LBS_EXTENDEDSEL) {
      setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else if (style & LBS_MULTIPLESEL) {
      setSelectionMode(QAbstractItemView::MultiSelection);
    } else {
      setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // LBS_DISABLENOSCROLL counts only together with WS_VSCROLL; without the latter there is no bar
    // at all.
    setVerticalScrollBarPolicy(!(style & WS_VSCROLL)          ? Qt::ScrollBarAlwaysOff
                               : (style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
    const bool border = (style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
    ApplyTabStop(this, style);
  }
  UINT DefaultDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Narrowed to a signed 32-bit value so that a -1 sent as an unsigned WPARAM is negative again.
    // In LB_SETSEL, wParam is the on/off flag and this value is not used.
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    const int n = count();
    // Meaningful only for messages that carry a string; the others put a number or nothing in
    // lParam, so it must not be dereferenced before the switch.
    const QString* text = reinterpret_cast<const QString*>(lParam);
    switch (message) {
      case LB_ADDSTRING:
        return Insert((m_style & LBS_SORT) ? SortedInsertPosition(n, TextAt(), Safe(text)) : n, Safe(text));
      case LB_INSERTSTRING:
        if (index > n) return LB_ERR;
        // A negative index appends, as does one equal to the count: with 3 items, -1 and 3 both
        // insert at 3, and 4 is an error. LBS_SORT plays no part here.
        return Insert(index < 0 ? n : index, Safe(text));
      case LB_DELETESTRING:
        if (index < 0 || index >= n) return LB_ERR;
        // takeItem hands the item over to the caller, so it has to be deleted here. The count is
        // then read afresh because `n` still includes it.
        Quietly([&] { delete takeItem(index); });
        return count();
      case LB_RESETCONTENT:
        Quietly([&] { clear(); });
        return 0;
      case LB_GETCOUNT:
        return n;
      case LB_GETCURSEL: {
        // With multiple selection the answer is the row with the focus, selected or not. In single
        // selection the current row can outlast its selection, as after LB_SETCURSEL with -1, so
        // the selection itself is asked.
        if (selectionMode() != QAbstractItemView::SingleSelection) return currentRow() < 0 ? LB_ERR : currentRow();
        const auto selected = selectedItems();
        return selected.isEmpty() ? LB_ERR : row(selected.front());
      }
      case LB_SETCURSEL:
        if (index < 0 || index >= n) {
          Quietly([&] { clearSelection(); });
          // Clearing the selection with -1 also returns LB_ERR, as in Win32, so this result does
          // not always mean failure.
          return LB_ERR;
        }
        Quietly([&] { setCurrentRow(index); });
        scrollToItem(item(index));
        return index;
      case LB_GETSEL:
        return index >= 0 && index < n ? (item(index)->isSelected() ? 1 : 0) : LB_ERR;
      case LB_SETSEL: {
        if (selectionMode() == QAbstractItemView::SingleSelection) return LB_ERR;
        // The item is in lParam here, and a negative one means every item. The whole loop runs
        // inside one Quietly call.
        const int target = static_cast<int>(lParam);
        if (target >= n) return LB_ERR;
        Quietly([&] {
          for (int i = 0; i < n; ++i) {
            if (target < 0 || i == target) item(i)->setSelected(wParam != 0);
          }
        });
        return 0;
      }
      case LB_GETSELCOUNT:
        if (selectionMode() == QAbstractItemView::SingleSelection) return LB_ERR;
        return selectedItems().size();
      case LB_GETTEXT:
        if (index < 0 || index >= n) return LB_ERR;
        if (lParam) *reinterpret_cast<QString*>(lParam) = item(index)->text();
        return item(index)->text().size();
      case LB_GETTEXTLEN:
        return index >= 0 && index < n ? item(index)->text().size() : LB_ERR;
      case LB_SETITEMDATA:
        if (index >= n) return LB_ERR;
        for (int i = 0; i < n; ++i) {
          // A negative index writes the value to every item: with 3 items, -1 sets all three and 1
          // sets only the second. The 64-bit type leaves room for a pointer.
          if (index < 0 || i == index) item(i)->setData(kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        }
        return 0;
      case LB_GETITEMDATA:
        if (index < 0 || index >= n) return LB_ERR;
        // An item whose data was never set gives 0, which is what an empty QVariant converts to.
        return static_cast<LRESULT>(item(index)->data(kDataRole).toULongLong());
      case LB_GETTOPINDEX: {
        const QModelIndex top = indexAt(QPoint(0, 0));
        // An empty list has no item at the top corner and reports 0.
        return top.isValid() ? top.row() : 0;
      }
      case LB_SETTOPINDEX:
        if (index < 0 || index >= n) return LB_ERR;
        scrollToItem(item(index), QAbstractItemView::PositionAtTop);
        return 0;
      case LB_FINDSTRINGEXACT:
        return FindItemExact(n, index, TextAt(), Safe(text));
      default:
        return WndBridge::ClassProc(message, wParam, lParam);
    }
  }

 private:
  static QString Safe(const QString* text) { return text ? *text : QString(); }
  std::function<QString(int)> TextAt() const {
    // Reads the live items through `this`, so it must not outlive the widget, and `i` must be a
    // valid row because item() returns null for others.
    return [this](int i) { return item(i)->text(); };
  }
  int Insert(int position, const QString& text) {
    Quietly([&] { insertItem(position, text); });
    // Correct only for positions from 0 to the count, which both callers ensure; Qt would move
    // others into range and the returned index would be wrong.
    return position;
  }
  // Changes the program makes report no LBN_SELCHANGE.
  template <class F>
  void Quietly(F change) {
    // The old value is put back rather than false, so a nested call does not end the silence of
    // the outer one. This works because Qt emits the selection signal while `change` is still
    // running.
    const bool was = m_quiet;
    m_quiet = true;
    change();
    m_quiet = was;
  }

  // Stays 0 until ApplyStyle runs, so neither notification is sent before then.
  DWORD m_style = 0;
  bool m_quiet = false;
};

}  // namespace

void RegisterListBoxClass() {
  AddWindowClass(ControlClass<ListBoxWidget, CListBox>(QStringLiteral("LISTBOX"), CS_DBLCLKS | CS_PARENTDC));
}

}  // namespace win::detail

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The name must match the one given in RegisterListBoxClass. The empty string is the window
  // text, which a list box does not show.
  return CWnd::Create(QStringLiteral("LISTBOX"), QString(), dwStyle, rect, pParentWnd, nID);
}
