/*
 * Implements the COMBOBOX window class by turning CB_ messages into calls on a QComboBox, and that
 * widget's signals into CBN_ notifications to the parent. CComboBox's accessors send messages,
 * which ComboWidget::ClassProc answers; messages it does not answer go on to WndBridge::ClassProc.
 * The lines, their data and the selection live in the QComboBox itself, while ComboWidget adds the
 * style bits, the extended-UI flag and whether the list is open. RegisterComboBoxClass ties the
 * class name to the widget, and CComboBox::Create asks for a window by that name.
 */
#include "platform/win/ComboBox.h"
#include "platform/win/ComboCueBanner.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

constexpr int kDataRole = Qt::UserRole;

// Qt's combo box, reporting when its list opens and closes.
class ComboFace : public QComboBox {
 public:
  explicit ComboFace(QWidget* parent) : QComboBox(parent) {}
  void showPopup() override {
    // Runs before the list is shown, so the parent hears CBN_DROPDOWN while it can still change
    // the lines about to appear.
    DroppingDown();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    ClosedUp();
  }

 protected:
  virtual void DroppingDown() = 0;
  virtual void ClosedUp() = 0;

  // The arrow is part of the control, whatever the look: a style sheet that styles the drop-down
  // button without giving its arrow a picture (the skin's) would leave it out.
  void paintEvent(QPaintEvent* e) override {
    QComboBox::paintEvent(e);
    // With no style sheet on the application or on this widget, the style's own arrow is enough
    // and nothing is added.
    if (qApp->styleSheet().isEmpty() && styleSheet().isEmpty()) return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRectF area = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    if (area.isEmpty()) return;
    const QPointF centre = area.center();
    // The triangle points down, 7 wide and 4.5 high. Around a centre of (100, 12) its corners are
    // (96.5, 10), (103.5, 10) and (100, 14.5).
    constexpr qreal kHalfWidth = 3.5, kHalfHeight = 2.0;
    QPainterPath arrow;
    arrow.moveTo(centre.x() - kHalfWidth, centre.y() - kHalfHeight);
    arrow.lineTo(centre.x() + kHalfWidth, centre.y() - kHalfHeight);
    arrow.lineTo(centre.x(), centre.y() + kHalfHeight + 0.5);
    arrow.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  }
};

class ComboWidget : public WndWidget<ComboFace> {
 public:
  ComboWidget(const CREATESTRUCT& cs, QWidget* parent) : WndWidget<ComboFace>(parent) {
    // A drop-down list shows choices; the other kinds have a field to type in.
    setEditable((static_cast<DWORD>(cs.style) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST);
    setInsertPolicy(QComboBox::NoInsert);
    // QComboBox emits activated only for a choice made by the user, so CB_SETCURSEL and
    // CB_SELECTSTRING send no CBN_SELCHANGE. Connecting to currentIndexChanged instead would
    // notify the parent of the program's own changes too.
    QObject::connect(this, &QComboBox::activated, this, [this] {
      NotifyParent(CBN_SELCHANGE);
      NotifyParent(CBN_SELENDOK);
    });
    // There is a line edit only when the box is editable, so setEditable has to come first.
    // textEdited, unlike textChanged, stays silent when SetText changes the field.
    if (QLineEdit* field = lineEdit()) {
      QObject::connect(field, &QLineEdit::textEdited, this, [this] { NotifyParent(CBN_EDITCHANGE); });
    }
  }

  void ApplyStyle(DWORD style, DWORD) override {
    m_style = style;
    ApplyTabStop(this, style);
  }
  void SetText(const QString& text) override {
    if (isEditable()) {
      setEditText(text);
    } else {
      // The match ignores case. Text that equals no line gives -1, which clears the selection.
      setCurrentIndex(findText(text, Qt::MatchFixedString));
    }
  }
  QString Text() const override { return currentText(); }
  // As in Win32, a drop-down combo box is as tall as its selection field: the height asked for
  // is its list's when it drops down (dialog templates give that).
  QSize WindowSizeFor(QSize asked) const override {
    // CBS_SIMPLE keeps the height asked for. For the two drop-down kinds, 120 x 200 with a size
    // hint 24 high becomes 120 x 24, while a height already below the hint is kept.
    if ((m_style & CBS_DROPDOWNLIST) < CBS_DROPDOWN) return asked;
    return QSize(asked.width(), std::min(asked.height(), sizeHint().height()));
  }
  UINT DefaultDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Going through LONG keeps the sign of a 32-bit index, so -1 sent as a WPARAM arrives as -1
    // and not as a huge number.
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    const int n = count();
    // Only the text messages carry a QString in lParam.
    const auto given = [lParam] {
      const auto* text = reinterpret_cast<const QString*>(lParam);
      return text ? *text : QString();
    };
    auto textAt = [this](int i) { return itemText(i); };
    switch (message) {
      case CB_ADDSTRING:
        return Insert((m_style & CBS_SORT) ? SortedInsertPosition(n, textAt, given()) : n, given());
      case CB_INSERTSTRING:
        // With 3 lines, index 3 is accepted and appends, 4 gives CB_ERR, and a negative index
        // appends.
        if (index > n) return CB_ERR;
        return Insert(index < 0 ? n : index, given());
      case CB_DELETESTRING: {
        if (index < 0 || index >= n) return CB_ERR;
        const bool wasSelected = index == currentIndex();
        removeItem(index);
        if (wasSelected) setCurrentIndex(-1);  // Qt would select a neighbour
        // Asks for the count again, because n was taken before the line was removed.
        return count();
      }
      case CB_RESETCONTENT:
        clear();
        return CB_OKAY;
      case CB_GETCOUNT:
        return n;
      case CB_GETCURSEL:
        return currentIndex();
      case CB_SETCURSEL:
        // An index out of range clears the selection and returns CB_ERR, so a caller that passes
        // -1 on purpose gets CB_ERR although the selection was cleared.
        setCurrentIndex(index >= 0 && index < n ? index : -1);
        return index >= 0 && index < n ? index : CB_ERR;
      case CB_GETLBTEXT:
        if (index < 0 || index >= n) return CB_ERR;
        // The length is returned even when lParam is null and no text is copied.
        if (lParam) *reinterpret_cast<QString*>(lParam) = itemText(index);
        return itemText(index).size();
      case CB_GETLBTEXTLEN:
        return index >= 0 && index < n ? itemText(index).size() : CB_ERR;
      case CB_SETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)), kDataRole);
        return CB_OKAY;
      case CB_GETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        // A line whose data was never set holds an invalid QVariant, which reads as 0.
        return static_cast<LRESULT>(itemData(index, kDataRole).toULongLong());
      case CB_FINDSTRINGEXACT:
        return FindItemExact(n, index, textAt, given());
      case CB_SELECTSTRING: {
        const QString prefix = given();
        // The search starts after index and wraps round, testing index itself last. With 5 lines
        // and index 3 the order is 4, 0, 1, 2, 3; with -1, or any index out of range, it starts at
        // 0. An empty box skips the loop, so the remainder by n is never taken with n at 0.
        const int first = index < 0 || index >= n ? 0 : index + 1;
        for (int k = 0; k < n; ++k) {
          const int i = (first + k) % n;
          if (itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            return i;
          }
        }
        return CB_ERR;
      }
      case CB_SETEXTENDEDUI:
        m_extendedUi = wParam != 0;
        return CB_OKAY;
      case CB_GETEXTENDEDUI:
        return m_extendedUi ? TRUE : FALSE;
      case CB_SHOWDROPDOWN:
        if (wParam) {
          showPopup();
        } else {
          hidePopup();
        }
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
      case CB_SETCUEBANNER:
        setPlaceholderText(given());
        return TRUE;
      case CB_GETCUEBANNER:
        if (lParam) *reinterpret_cast<QString*>(lParam) = placeholderText();
        return TRUE;
      case WM_SETFOCUS:
        // The parent is told first, then the break lets the base class handle the focus change as
        // well.
        NotifyParent(CBN_SETFOCUS);
        break;
      case WM_KILLFOCUS:
        NotifyParent(CBN_KILLFOCUS);
        break;
      default:
        break;
    }
    return WndBridge::ClassProc(message, wParam, lParam);
  }

 protected:
  void DroppingDown() override {
    m_dropped = true;
    NotifyParent(CBN_DROPDOWN);
  }
  void ClosedUp() override {
    // hidePopup can be called while the list is closed, for example by CB_SHOWDROPDOWN with 0. The
    // flag keeps CBN_CLOSEUP paired with an earlier CBN_DROPDOWN.
    if (!m_dropped) return;
    m_dropped = false;
    NotifyParent(CBN_CLOSEUP);
  }

 private:
  // Qt selects the first line added to an empty box; Win32 selects nothing.
  int Insert(int position, const QString& text) {
    // Has to be read before insertItem, which may itself select the new line. A selection that
    // already existed is left to Qt, which keeps it on the same line when another goes in above
    // it.
    const bool none = currentIndex() < 0;
    insertItem(position, text);
    if (none) setCurrentIndex(-1);
    return position;
  }

  DWORD m_style = 0;
  bool m_extendedUi = false;
  bool m_dropped = false;
};

}  // namespace

void RegisterComboBoxClass() {
  AddWindowClass(ControlClass<ComboWidget, CComboBox>(QStringLiteral("COMBOBOX"), CS_DBLCLKS | CS_PARENTDC));
}

}  // namespace win::detail

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("COMBOBOX"), QString(), dwStyle, rect, pParentWnd, nID);
}

BOOL SetComboCueBanner(CComboBox& combo, const QString& text) {
  return static_cast<BOOL>(combo.SendMessage(CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(&text)));
}

QString GetComboCueBanner(const CComboBox& combo) {
  QString text;
  combo.SendMessage(CB_GETCUEBANNER, 0, reinterpret_cast<LPARAM>(&text));
  return text;
}

int CComboBox::GetWidthForLines() const {
  auto* box = qobject_cast<QComboBox*>(GetWidget());
  if (!box) return 0;
  // Measures the lines in the widget's current font, so the result is out of date once the font or
  // the lines change. The style then adds the frame and arrow to the widest text; an empty list
  // leaves just those.
  const QFontMetrics metrics(box->font());
  int text = 0;
  for (int i = 0; i < box->count(); ++i) text = std::max(text, metrics.horizontalAdvance(box->itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), box).width();
}
