/*
 * Puts the Win32 edit control on two Qt widgets, one for single-line and one for multi-line
 * fields, chosen once at creation by ES_MULTILINE. Messages enter through each widget's ClassProc,
 * which offers them to the shared EditMessage; that calls the widget's own text operations, and
 * whatever it leaves unhandled goes on to WndBridge. Changes travel the other way as EN_UPDATE and
 * then EN_CHANGE to the parent. The multi-line widget stores line breaks as LF but takes and
 * reports text and selection positions as CR LF. RegisterEditClass must have run before a window
 * of class EDIT can be created.
 */
#include "platform/win/Edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

// Stands for "unlimited" and also caps larger requests, so that a limit always fits an int.
constexpr int kNoLimit = 0x7FFFFFFE;

Qt::Alignment HorizontalAlignment(DWORD style) {
  if (style & ES_CENTER) return Qt::AlignHCenter;
  if (style & ES_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

bool HasBorder(DWORD style, DWORD exStyle) {
  return (style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// The messages both kinds of field share; `Field` supplies the text operations.
template <class Field>
LRESULT EditMessage(Field& field, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  // A case that returns has dealt with the message; one that breaks reaches the end, where
  // `handled` becomes false and the caller passes the message on.
  switch (message) {
    case EM_SETSEL:
      // The cast through LONG restores the sign: a -1 that arrives as 0xFFFFFFFF in a 64-bit
      // WPARAM becomes -1 again, which Select takes as "no selection".
      field.Select(static_cast<int>(static_cast<LONG>(wParam)), static_cast<int>(lParam));
      return 0;
    case EM_GETSEL: {
      int start = 0, end = 0;
      field.Selection(&start, &end);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      // The packed result holds only 16 bits of each position: 70000 comes out as 4464. The full
      // values go through the two pointers, either of which may be null.
      return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_REPLACESEL:
      // lParam is the address of a QString, not of a character array; null acts as empty text.
      field.Replace(lParam ? *reinterpret_cast<const QString*>(lParam) : QString());
      return 0;
    case EM_SETREADONLY:
      // The record's style is changed first and the widget then set up again from all of it, so
      // the two stay in agreement. Without a record nothing changes, though the answer is still
      // TRUE.
      if (WindowRecord* record = field.Record()) {
        if (wParam) {
          record->style |= ES_READONLY;
        } else {
          record->style &= ~ES_READONLY;
        }
        field.ApplyStyle(record->style, record->exStyle);
      }
      return TRUE;
    case EM_LIMITTEXT:
      // Zero lifts the limit. The minimum is taken before the cast, since a large WPARAM would not
      // fit an int.
      field.SetLimit(wParam == 0 ? kNoLimit : static_cast<int>(std::min<WPARAM>(wParam, kNoLimit)));
      return 0;
    case EM_GETLIMITTEXT:
      return field.Limit();
    case EM_GETMODIFY:
      return field.Modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      field.SetModified(wParam != 0);
      return 0;
    case EM_GETLINECOUNT:
      return field.LineCount();
    case EM_SCROLLCARET:
      field.ShowCaret();
      return TRUE;
    case WM_SETFOCUS:
      // Only tells the parent; the break lets the focus message continue to the base handling.
      field.Notify(EN_SETFOCUS);
      break;
    case WM_KILLFOCUS:
      field.Notify(EN_KILLFOCUS);
      break;
    default:
      break;
  }
  *handled = false;
  return 0;
}

class LineEditWidget : public WndWidget<QLineEdit> {
 public:
  LineEditWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<QLineEdit>(parent) {
    setMaxLength(32767);
    // The signal also fires when SetText changes the text, so the parent is notified of that too,
    // unlike with TextEditWidget.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
      NotifyParent(EN_UPDATE);
      NotifyParent(EN_CHANGE);
    });
  }

  void ApplyStyle(DWORD style, DWORD exStyle) override {
    setAlignment(HorizontalAlignment(style) | Qt::AlignVCenter);
    setReadOnly(style & ES_READONLY);
    setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    setFrame(HasBorder(style, exStyle));
    if (style & ES_NUMBER) {
      // ApplyStyle runs again on style changes such as EM_SETREADONLY, so an existing validator is
      // kept. It filters what the user types; setText is not checked by it.
      if (!validator()) setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    } else if (const QValidator* v = validator()) {
      // Detached before it is deleted, so the field never holds a dangling validator.
      setValidator(nullptr);
      delete v;
    }
    ApplyTabStop(this, style);
  }
  void SetText(const QString& text) override { setText(text); }
  QString Text() const override { return text(); }
  UINT DefaultDlgCode() const override { return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    bool handled = false;
    const LRESULT result = EditMessage(*this, message, wParam, lParam, &handled);
    return handled ? result : WndBridge::ClassProc(message, wParam, lParam);
  }

  // The operations EditMessage uses.
  void Select(int start, int end) {
    // A negative start drops the selection and leaves the caret. Otherwise a negative or too large
    // end means the end of the text: on "hello", (1, -1) selects 4 characters from 1.
    if (start < 0) return deselect();
    const int length = text().size();
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    // An end before the start gives a negative length, which Qt selects backwards: (5, 2) covers 2
    // to 4 with the caret at 2.
    setSelection(start, end - start);
  }
  void Selection(int* start, int* end) const {
    *start = hasSelectedText() ? selectionStart() : cursorPosition();
    *end = hasSelectedText() ? selectionEnd() : *start;
  }
  void Replace(const QString& text) { insert(text); }
  void SetLimit(int limit) { setMaxLength(limit); }
  int Limit() const { return maxLength(); }
  bool Modified() const { return isModified(); }
  void SetModified(bool modified) { setModified(modified); }
  int LineCount() const { return 1; }
  void ShowCaret() {}
  void Notify(WORD code) { NotifyParent(code); }
};

// Holds text with LF breaks as Qt does; the conversions at its edges (SetText, Text, Replace,
// ToQt, FromQt) keep CR LF for callers. Positions from messages must pass through ToQt before they
// reach a cursor.
class TextEditWidget : public ScrollWndWidget<QPlainTextEdit> {
 public:
  TextEditWidget(const CREATESTRUCT&, QWidget* parent) : ScrollWndWidget<QPlainTextEdit>(parent) {
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
  }

  void ApplyStyle(DWORD style, DWORD exStyle) override {
    m_style = style;
    setReadOnly(style & ES_READONLY);
    setFrameShape(HasBorder(style, exStyle) ? QFrame::StyledPanel : QFrame::NoFrame);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A field that scrolls sideways does not wrap; any other wraps at the widget's width, which
    // LineCount then reflects.
    setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                            : QPlainTextEdit::WidgetWidth);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(HorizontalAlignment(style));
    document()->setDefaultTextOption(option);
    ApplyTabStop(this, style);
  }
  void SetText(const QString& text) override {
    // Win32 reports no EN_CHANGE for text a multi-line field is given.
    const QSignalBlocker block(this);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // With signals blocked, OnTextChanged does not run, so the limit is applied here, with each
    // break counted as one character.
    setPlainText(plain.left(m_limit));
  }
  QString Text() const override {
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  }
  // With ES_WANTRETURN the field asks for all keys, so that Enter reaches it rather than the
  // dialog's default button.
  UINT DefaultDlgCode() const override {
    return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
           ((m_style & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
  }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    bool handled = false;
    const LRESULT result = EditMessage(*this, message, wParam, lParam, &handled);
    return handled ? result : WndBridge::ClassProc(message, wParam, lParam);
  }

  // Positions count the "\r\n" of each line break as two characters, as Win32 does.
  void Select(int start, int end) {
    QTextCursor cursor = textCursor();
    if (start < 0) {
      cursor.clearSelection();
    } else {
      // Clamped in CR LF units, as the arguments are, and converted only afterwards.
      const int length = Text().size();
      if (end < 0 || end > length) end = length;
      cursor.setPosition(ToQt(std::min(start, length)));
      cursor.setPosition(ToQt(end), QTextCursor::KeepAnchor);
    }
    // textCursor() returned a copy; the widget's selection changes only here.
    setTextCursor(cursor);
  }
  void Selection(int* start, int* end) const {
    const QTextCursor cursor = textCursor();
    *start = FromQt(cursor.selectionStart());
    *end = FromQt(cursor.selectionEnd());
  }
  void Replace(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    insertPlainText(plain);
  }
  // Only stores the value; OnTextChanged and SetText apply it.
  void SetLimit(int limit) { m_limit = limit; }
  int Limit() const { return m_limit; }
  bool Modified() const { return document()->isModified(); }
  void SetModified(bool modified) { document()->setModified(modified); }
  // Counts lines as displayed, so a wrapped paragraph adds several. One that has no lines laid out
  // yet counts as one.
  int LineCount() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    return std::max(1, lines);
  }
  void ShowCaret() { ensureCursorVisible(); }
  void Notify(WORD code) { NotifyParent(code); }

 private:
  void OnTextChanged() {
    // characterCount includes the document's closing paragraph separator, hence the - 1.
    if (document()->characterCount() - 1 > m_limit) {
      // Removing text would signal a change and enter this method again; blocked, the parent gets
      // one pair of notifications for the whole edit.
      const QSignalBlocker block(this);
      QTextCursor cursor(document());
      cursor.setPosition(m_limit);
      cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    NotifyParent(EN_UPDATE);
    NotifyParent(EN_CHANGE);
  }
  // Win32 positions (CR LF breaks) to Qt positions (LF breaks) and back.
  int ToQt(int position) const {
    const QString text = toPlainText();
    int win = 0, qt = 0;
    while (qt < text.size() && win < position) {
      win += text[qt] == QLatin1Char('\n') ? 2 : 1;
      ++qt;
    }
    return qt;
  }
  // Adds one for each break before the position: 3 in the same text becomes 4.
  int FromQt(int position) const {
    const QString text = toPlainText().left(position);
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
  }

  // Kept from ApplyStyle for DefaultDlgCode.
  DWORD m_style = 0;
  // In Qt characters, so a line break counts as one.
  int m_limit = kNoLimit;
};

WndBridge* MakeEdit(const CREATESTRUCT& cs, QWidget* parent) {
  if (cs.style & ES_MULTILINE) return new TextEditWidget(cs, parent);
  return new LineEditWidget(cs, parent);
}

}  // namespace

void RegisterEditClass() {
  WindowClass cls = ControlClass<LineEditWidget, CEdit>(QStringLiteral("EDIT"), CS_DBLCLKS | CS_PARENTDC);
  // ControlClass is given the single-line widget; the factory replaces that choice so that
  // ES_MULTILINE can decide. It has to be set before `cls` is moved away.
  cls.makeWidget = &MakeEdit;
  AddWindowClass(std::move(cls));
}

}  // namespace win::detail

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("EDIT"), QString(), dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  // Passes pointers because the packed result is limited to 16 bits per position. The zeros stand
  // if nothing answers the message.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}
