/*
 * Runs the column header control on top of Qt's header view. Messages reach
 * HeaderWidget::ClassProc, which reads and changes a column model holding each heading's text,
 * format and item value, while widths live in the view itself. Going the other way, Qt's signals
 * become WM_NOTIFY to the parent, and painting an owner-drawn heading becomes WM_DRAWITEM, which
 * can come back to CHeaderCtrl::DrawItem. A quiet flag separates width changes made by messages
 * from those made by the user.
 */
#include "platform/win/HeaderCtrl.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "platform/win/DeviceContext.h"
#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

// Qt has no place for the HDF_ bits or the item value, so each sits in the model under a role of
// its own.
constexpr int kFormatRole = Qt::UserRole;
constexpr int kParamRole = Qt::UserRole + 1;

// Takes only the justify bits of the format; other bits, such as HDF_OWNERDRAW, do not affect the
// result, and whatever is neither centre nor right counts as left.
Qt::Alignment AlignmentOf(int fmt) {
  switch (fmt & HDF_JUSTIFYMASK) {
    case HDF_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    case HDF_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Qt's header with owner drawing handed to the window.
class HeaderFace : public QHeaderView {
 public:
  explicit HeaderFace(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  // Falls back to Qt's own painting when the heading is not owner-drawn or when DrawOwnerItem
  // finds no parent to ask, so a heading is not left blank for want of a parent.
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const int fmt = model() ? model()->headerData(logicalIndex, Qt::Horizontal, kFormatRole).toInt() : 0;
    if (!(fmt & HDF_OWNERDRAW) || !DrawOwnerItem(painter, rect, logicalIndex)) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
    }
  }
  virtual bool DrawOwnerItem(QPainter* painter, const QRect& rect, int index) const = 0;
};

class HeaderWidget : public ScrollWndWidget<HeaderFace> {
 public:
  HeaderWidget(const CREATESTRUCT&, QWidget* parent) : ScrollWndWidget<HeaderFace>(parent) {
    setModel(m_model);
    setMinimumSectionSize(0);  // a width of 0 hides a column, as lists use it
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setHighlightSections(false);
    setFocusPolicy(Qt::NoFocus);
    QObject::connect(this, &QHeaderView::sectionClicked, this,
                     [this](int index) { Notify(HDN_ITEMCLICK, index, nullptr); });
    QObject::connect(this, &QHeaderView::sectionHandleDoubleClicked, this,
                     [this](int index) { Notify(HDN_DIVIDERDBLCLICK, index, nullptr); });
    // Qt raises this signal for resizes by code as well as by mouse, hence the test of m_quiet.
    QObject::connect(this, &QHeaderView::sectionResized, this, [this](int index, int, int size) {
      if (m_quiet) return;
      HDITEM item{};
      item.mask = HDI_WIDTH;
      item.cxy = size;
      Notify(HDN_ITEMCHANGED, index, &item);
    });
  }

  void ApplyStyle(DWORD style, DWORD) override {
    setSectionsClickable(style & HDS_BUTTONS);
    // A dragged heading changes its place on screen only. Its logical index, which the messages
    // and notifications here use, stays the same.
    setSectionsMovable(style & HDS_DRAGDROP);
  }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The cast through LONG brings back a negative index: -1 sent as a WPARAM is a huge unsigned
    // number and becomes -1 again, so the range checks below catch it.
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    const int n = m_model->columnCount();
    auto* item = reinterpret_cast<HDITEM*>(lParam);
    switch (message) {
      case HDM_GETITEMCOUNT:
        return n;
      case HDM_INSERTITEM: {
        if (!item || index < 0) return -1;
        // An index past the end appends: 99 with 3 columns gives position 3, and that is what the
        // caller gets back.
        const int position = std::min(index, n);
        // Adding a column can make the view report a new section size, which must not reach the
        // parent as a user's change.
        m_quiet = true;
        m_model->insertColumn(position);
        m_quiet = false;
        Store(position, *item, true);
        return position;
      }
      case HDM_DELETEITEM:
        if (index < 0 || index >= n) return FALSE;
        m_model->removeColumn(index);
        return TRUE;
      case HDM_GETITEM:
        if (!item || index < 0 || index >= n) return FALSE;
        Load(index, item);
        return TRUE;
      case HDM_SETITEM:
        if (!item || index < 0 || index >= n) return FALSE;
        Store(index, *item, false);
        return TRUE;
      case HDM_GETITEMRECT:
        if (!lParam || index < 0 || index >= n) return FALSE;
        *reinterpret_cast<RECT*>(lParam) =
            FromQRect(QRect(sectionViewportPosition(index), 0, sectionSize(index), viewport()->height()));
        return TRUE;
      case WM_RBUTTONUP:
        // Reported with item -1, whatever heading was hit; the message then goes on to the base
        // class.
        Notify(NM_RCLICK, -1, nullptr);
        break;
      default:
        break;
    }
    return WndBridge::ClassProc(message, wParam, lParam);
  }

 protected:
  bool DrawOwnerItem(QPainter* painter, const QRect& rect, int index) const override {
    WindowRecord* record = Record();
    if (!record || !record->parent) return false;
    // This device context lives on the stack and borrows Qt's painter, so it is valid only until
    // SendMessage returns. The parent must draw at once and not keep the handle.
    HDC__ dc;
    dc.painter = painter;
    DRAWITEMSTRUCT draw{ODT_HEADER, record->id, static_cast<UINT>(index), ODA_DRAWENTIRE, 0,
                        record->hwnd, &dc, FromQRect(rect), 0};
    ::SendMessage(record->parent, WM_DRAWITEM, record->id, reinterpret_cast<LPARAM>(&draw));
    return true;
  }

 private:
  // Writes only the fields named in the mask and leaves the others as they were.
  void Store(int index, const HDITEM& item, bool inserting) {
    if (item.mask & HDI_TEXT) m_model->setHeaderData(index, Qt::Horizontal, item.pszText, Qt::DisplayRole);
    if (item.mask & HDI_FORMAT) {
      m_model->setHeaderData(index, Qt::Horizontal, item.fmt, kFormatRole);
      m_model->setHeaderData(index, Qt::Horizontal, static_cast<int>(AlignmentOf(item.fmt)),
                            Qt::TextAlignmentRole);
    } else if (inserting) {
      // A new item without HDI_FORMAT still gets a stored format, so HDM_GETITEM does not report 0
      // for it.
      m_model->setHeaderData(index, Qt::Horizontal, HDF_LEFT | HDF_STRING, kFormatRole);
    }
    if (item.mask & HDI_LPARAM) {
      m_model->setHeaderData(index, Qt::Horizontal, QVariant::fromValue<qlonglong>(item.lParam), kParamRole);
    }
    if (item.mask & HDI_WIDTH) {
      m_quiet = true;
      resizeSection(index, std::max(0, item.cxy));
      m_quiet = false;
    }
  }
  // Fills only the fields the mask asks for. With cchTextMax 5, a text of 8 characters is cut to
  // 4, leaving the room a terminating null would take; with 0 the text comes back whole.
  void Load(int index, HDITEM* item) const {
    if (item->mask & HDI_TEXT) {
      QString text = m_model->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString();
      if (item->cchTextMax > 0 && text.size() > item->cchTextMax - 1) text.truncate(item->cchTextMax - 1);
      item->pszText = text;
    }
    if (item->mask & HDI_FORMAT) item->fmt = m_model->headerData(index, Qt::Horizontal, kFormatRole).toInt();
    if (item->mask & HDI_LPARAM) {
      item->lParam = static_cast<LPARAM>(m_model->headerData(index, Qt::Horizontal, kParamRole).toLongLong());
    }
    if (item->mask & HDI_WIDTH) item->cxy = sectionSize(index);
  }
  void Notify(UINT code, int index, HDITEM* item) {
    WindowRecord* record = Record();
    // Silent until the window is fully created, so the parent hears nothing of the set-up. The
    // NMHEADER below is on the stack, and its pitem is null except for width changes.
    if (!record || !record->parent || !record->created) return;
    NMHEADER header{{record->hwnd, record->id, code}, index, 0, item};
    ::SendMessage(record->parent, WM_NOTIFY, record->id, reinterpret_cast<LPARAM>(&header));
  }

  QStandardItemModel* m_model = new QStandardItemModel(this);  // outlives the messages of WM_DESTROY
  bool m_quiet = false;  // the program's own changes report nothing
};

}  // namespace

void RegisterHeaderClass() {
  // The class name must match the one CHeaderCtrl::Create passes, and the class must be registered
  // before the first Create.
  AddWindowClass(ControlClass<HeaderWidget, CHeaderCtrl>(QStringLiteral("SysHeader32"), CS_DBLCLKS));
}

}  // namespace win::detail

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("SysHeader32"), QString(), dwStyle, rect, pParentWnd, nID);
}

// Receives the parent's reflected WM_DRAWITEM and passes it to the virtual DrawItem; TRUE marks it
// as handled. Other messages go to CWnd.
BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}
