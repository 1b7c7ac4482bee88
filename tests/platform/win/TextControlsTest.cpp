// Edit fields and static texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

// A parent window that notes each WM_COMMAND its controls send, so that tests can count
// notifications by control id and code.
class NotifiedHost : public CWnd {
 public:
  std::vector<std::pair<int, WORD>> commands;
  size_t Count(int id, WORD code) const {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), std::make_pair(id, code)));
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word is the control's id and the high word its notification code. The base class
    // still gets the message afterwards.
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

// Tests declare the host before its controls, so the controls are destroyed first.
BOOL MakeHost(CWnd& host) {
  return host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
}

TEST(Edit, SingleLineFieldTextSelectionAndNotifications) {
  NotifiedHost host;
  ASSERT_TRUE(MakeHost(host));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 24), &host, 7));
  EXPECT_EQ(host.Count(7, EN_CHANGE), 0u);  // none while it is made
  edit.SetWindowText(QStringLiteral("hello world"));
  EXPECT_EQ(host.Count(7, EN_CHANGE), 1u);
  // An end of -1 means the end of the text: "hello world" has 11 characters, so the selection
  // reads back as 6 to 11.
  edit.SetSel(6, -1);
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 11);
  edit.ReplaceSel(QStringLiteral("there"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("hello there"));

  edit.LimitText(5);
  EXPECT_EQ(edit.GetLimitText(), 5u);
  edit.SetWindowText(QStringLiteral("123456789"));
  // The limit also cuts text set by the program, here from nine characters to five.
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("12345"));

  // The cast is unchecked and fits only a single-line field; with ES_MULTILINE the widget is a
  // QPlainTextEdit.
  auto* field = static_cast<QLineEdit*>(edit.GetWidget());
  edit.SetReadOnly(TRUE);
  EXPECT_TRUE(field->isReadOnly());
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
  // The first argument is removed and the second added, so this one call ends read-only mode and
  // turns on centring and password display. The live widget must follow.
  edit.ModifyStyle(ES_READONLY, ES_CENTER | ES_PASSWORD);
  EXPECT_FALSE(field->isReadOnly());
  EXPECT_TRUE(field->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit.GetLineCount(), 1);
}

TEST(Edit, NumberFieldTakesDigitsOnly) {
  NotifiedHost host;
  ASSERT_TRUE(MakeHost(host));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(0, 0, 200, 24), &host, 8));
  // Real key events go through the digit filter: the "a" is dropped and "42" remains.
  QTest::keyClicks(edit.GetWidget(), QStringLiteral("4a2"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("42"));
}

TEST(Edit, MultiLineFieldUsesCrLfAndReportsOnlyTheUsersChanges) {
  NotifiedHost host;
  ASSERT_TRUE(MakeHost(host));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                          CRect(0, 0, 200, 100), &host, 9));
  edit.SetWindowText(QStringLiteral("first\r\nsecond"));
  // Unlike the single-line field above, a multi-line one sends no EN_CHANGE for SetWindowText.
  EXPECT_EQ(host.Count(9, EN_CHANGE), 0u);
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("first\r\nsecond"));
  // 5 + 2 + 6 = 13, with CR LF counted as two characters.
  EXPECT_EQ(edit.GetWindowTextLength(), 13);
  EXPECT_EQ(edit.GetLineCount(), 2);
  auto* field = static_cast<QPlainTextEdit*>(edit.GetWidget());
  EXPECT_TRUE(field->isReadOnly());
  // "second" starts at 5 + 2 = 7 here but at 6 in Qt's document, where a line break is one
  // character, so positions are converted both ways.
  edit.SetSel(7, 13);  // positions count CR LF as two, as Win32 does
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(7, 13));
  EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("second"));

  edit.SetReadOnly(FALSE);
  // A start of -1 drops the selection. With the cursor then moved to the end, the typed "!"
  // follows "second" instead of replacing it.
  edit.SetSel(-1, 0);
  field->moveCursor(QTextCursor::End);
  QTest::keyClicks(field, QStringLiteral("!"));
  EXPECT_EQ(host.Count(9, EN_CHANGE), 1u);
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("first\r\nsecond!"));
  EXPECT_TRUE(edit.GetModify());
}

TEST(Static, TransparentToTheMouseUnlessItNotifies) {
  NotifiedHost host;
  ASSERT_TRUE(MakeHost(host));
  CStatic label, link;
  ASSERT_TRUE(label.Create(QStringLiteral("&Label"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 30));
  ASSERT_TRUE(link.Create(QStringLiteral("Link"), WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 30, 100, 50), &host, 31));
  EXPECT_EQ(label.GetWindowText(), QStringLiteral("&Label"));
  EXPECT_EQ(label.SendMessage(WM_GETDLGCODE), DLGC_STATIC);
  win::test::MessageRecorder hostMouse(host.m_hWnd);
  hostMouse.Only({WM_LBUTTONDOWN});
  QTest::mouseClick(label.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
  ASSERT_EQ(hostMouse.Count(WM_LBUTTONDOWN), 1u);  // the parent got the label's click
  // The label sits at the host's top left corner, so (4, 5) is the same point in both windows.
  EXPECT_EQ(hostMouse.Last(WM_LBUTTONDOWN)->lParam, MAKELPARAM(4, 5));
  QTest::mouseClick(link.GetWidget(), Qt::LeftButton);
  // The count stays at one because the link, having SS_NOTIFY, keeps its click and reports
  // STN_CLICKED instead.
  EXPECT_EQ(hostMouse.Count(WM_LBUTTONDOWN), 1u);
  EXPECT_EQ(host.Count(30, STN_CLICKED), 0u);
  EXPECT_EQ(host.Count(31, STN_CLICKED), 1u);
  label.GetWidget()->grab();  // paints (asking the parent for its colours) without harm
}

TEST(Static, KeepsItsFontWhenTheApplicationStyleSheetChanges) {
  NotifiedHost host;
  ASSERT_TRUE(MakeHost(host));
  // A sheet is in force before the label exists, so the later change makes Qt restyle a widget
  // that already has its own font.
  qApp->setStyleSheet(QStringLiteral("QMenu { color: red; }"));
  CStatic label;
  ASSERT_TRUE(label.Create(QStringLiteral("Title"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &host, 32));
  label.GetWidget()->ensurePolished();  // as a shown window is before its font is set
  CFont bold;
  // A negative height asks for the character height in pixels, which is why 25 is expected below.
  ASSERT_TRUE(bold.CreateFont(-25, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
  label.SetFont(static_cast<HFONT>(bold.m_hObject));
  ASSERT_TRUE(label.GetWidget()->font().bold());
  qApp->setStyleSheet(QStringLiteral("QMenu { color: blue; }"));
  EXPECT_TRUE(label.GetWidget()->font().bold());
  EXPECT_EQ(label.GetWidget()->font().pixelSize(), 25);
  // The sheet belongs to the whole application, so it is cleared for the tests that follow.
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace wintest
