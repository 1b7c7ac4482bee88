/*
 * Holds one Qt style sheet as a text template with colour placeholders; it is not valid style
 * sheet syntax until each placeholder has been replaced by a colour. The rules go control by
 * control, with the resting look first and the hover, focus, pressed, selected or disabled
 * variants after it. A variant names only the properties it changes and takes the rest from the
 * base rule. Buttons, check boxes and radio buttons of the window layer share rules with their
 * standard Qt counterparts through the extra selectors, so a change to one side reaches both.
 */
#pragma once
// The style sheet part of "sonvia.skin": how the standard controls look. "@NAME" stands for the
// system colour NAME after the theme filter, so the controls follow the colour theme. The
// window layer's buttons are all one Qt class: they are told apart by their "buttonKind".

namespace skin {

// Some placeholder names begin with another one: replacing @COLOR_MENU inside @COLOR_MENUTEXT
// would leave a stray TEXT, so names have to be matched whole. Line edits are styled only while
// their frame property is true, which leaves frameless ones alone. The list in a combo box takes
// the menu colours because its two-part selector outranks the plain QListView rule. Scroll bar
// handles are 8 pixels wide, 10 less a margin of 1 on each side, so the radius of 4 rounds their
// ends fully; the zero-sized line parts remove the arrow buttons.
inline constexpr const char* kControlStyleSheet = R"QSS(QDialog, QMessageBox {
  background: @COLOR_3DLIGHT;
  color: @COLOR_WINDOWTEXT;
}

QPushButton, QAbstractButton[buttonKind="push"] {
  background: @COLOR_BTNFACE;
  color: @COLOR_BTNTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  border-radius: 4px;
  padding: 3px 12px;
  min-height: 16px;
}
QPushButton:hover, QAbstractButton[buttonKind="push"]:hover { background: @COLOR_GRADIENTINACTIVECAPTION; border-color: @COLOR_HIGHLIGHT; }
QPushButton:pressed, QAbstractButton[buttonKind="push"]:pressed { background: @COLOR_INACTIVECAPTION; }
QPushButton:default { border-color: @COLOR_HIGHLIGHT; }
QPushButton:disabled, QAbstractButton[buttonKind="push"]:disabled { background: @COLOR_3DLIGHT; color: @COLOR_WINDOWFRAME; border-color: @COLOR_INACTIVEBORDER; }

QLineEdit[frame="true"], QTextEdit, QPlainTextEdit, QListView, QListWidget, QTreeView, QTableView {
  background: @COLOR_WINDOW;
  color: @COLOR_WINDOWTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  border-radius: 3px;
  selection-background-color: @COLOR_HIGHLIGHT;
  selection-color: @COLOR_HIGHLIGHTTEXT;
}
QLineEdit[frame="true"]:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: @COLOR_HIGHLIGHT; }
QListView, QTreeView, QTableView { alternate-background-color: @COLOR_MENUBAR; }

QComboBox {
  background: @COLOR_WINDOW;
  color: @COLOR_WINDOWTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  border-radius: 3px;
  padding: 1px 6px;
}
QComboBox:hover, QComboBox:focus { border-color: @COLOR_HIGHLIGHT; }
QComboBox::drop-down { border: none; width: 18px; }
QComboBox QAbstractItemView {
  background: @COLOR_MENU;
  color: @COLOR_MENUTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  selection-background-color: @COLOR_MENUHILIGHT;
  selection-color: @COLOR_HIGHLIGHTTEXT;
}

QHeaderView::section {
  background: @COLOR_BTNFACE;
  color: @COLOR_BTNTEXT;
  border: none;
  border-right: 1px solid @COLOR_INACTIVEBORDER;
  border-bottom: 1px solid @COLOR_ACTIVEBORDER;
  padding: 3px 6px;
}

QScrollBar:vertical { background: @COLOR_SCROLLBAR; width: 10px; margin: 0; }
QScrollBar:horizontal { background: @COLOR_SCROLLBAR; height: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @COLOR_INACTIVECAPTION; border-radius: 4px; min-height: 24px; margin: 1px; }
QScrollBar::handle:horizontal { background: @COLOR_INACTIVECAPTION; border-radius: 4px; min-width: 24px; margin: 1px; }
QScrollBar::handle:hover { background: @COLOR_HIGHLIGHT; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu {
  background: @COLOR_MENU;
  color: @COLOR_MENUTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  padding: 4px 0;
}
QMenu::item { padding: 5px 28px 5px 24px; }
QMenu::item:selected { background: @COLOR_MENUHILIGHT; color: @COLOR_HIGHLIGHTTEXT; }
QMenu::item:disabled { color: @COLOR_WINDOWFRAME; }
QMenu::separator { height: 1px; background: @COLOR_INACTIVEBORDER; margin: 4px 10px; }

QCheckBox, QRadioButton, QLabel, QAbstractButton[buttonKind="check"], QAbstractButton[buttonKind="radio"] {
  color: @COLOR_WINDOWTEXT;
}
QCheckBox:disabled, QRadioButton:disabled, QLabel:disabled,
QAbstractButton[buttonKind="check"]:disabled, QAbstractButton[buttonKind="radio"]:disabled { color: @COLOR_WINDOWFRAME; }

QTabWidget::pane { border: 1px solid @COLOR_ACTIVEBORDER; background: @COLOR_WINDOW; }
QTabBar::tab {
  background: @COLOR_BTNFACE;
  color: @COLOR_BTNTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  padding: 6px 14px;
}
QTabBar::tab:selected { background: @COLOR_WINDOW; color: @COLOR_HIGHLIGHT; }
QTabBar::tab:hover { color: @COLOR_HIGHLIGHT; }

QProgressBar {
  background: @COLOR_WINDOW;
  border: 1px solid @COLOR_ACTIVEBORDER;
  border-radius: 3px;
  text-align: center;
}
QProgressBar::chunk { background: @COLOR_HIGHLIGHT; }

QToolTip {
  background: @COLOR_INFOBK;
  color: @COLOR_INFOTEXT;
  border: 1px solid @COLOR_ACTIVEBORDER;
  padding: 3px;
}
)QSS";

}  // namespace skin
