#pragma once
// The pickers a page opens, in its view's place. The file chooser of a page's file input is the
// player's own in place of the browser's (a dialog modal to the whole program, which held every
// close and stop while it was open): a page's dialog (ScriptDialogs.h), so that it holds its view
// only, and a stop, the close of the player's window or its exit end it as cancelled. It is
// titled with the origin of the page's top document, which alone may open one: the browser lets a
// frame that the user just clicked or typed in open it too, and a frame of another origin (an
// advertisement's) gets none, with a trace line. The browser's colour picker is modal to the
// window of its view: it stays above that window but holds none of it. A page's context menu
// holds nothing already: a click elsewhere or the window's end closes it.
//
// Threading: user-interface thread only.

#include <QStringList>
#include <QWebEnginePage>

class CPageTrust;
class QWebEngineView;
class QWidget;

// How long the browser lets a frame that the user acted in open a file chooser (the engine's
// transient activation).
inline constexpr qint64 kUserActivationLifespanMs = 5000;

// The files the user chose for `page`, whose dialogs belong to `view`, in `mode`, starting at
// `oldFiles`; empty when the chooser was cancelled or refused.
QStringList ChoosePageFiles(const QWebEnginePage& page, const CPageTrust& trust, QWidget* view,
                            QWebEnginePage::FileSelectionMode mode, const QStringList& oldFiles);

// Keeps the colour pickers that `browser` shows for its pages from holding its window.
void KeepPagePickersToTheirPage(QWebEngineView* browser);
