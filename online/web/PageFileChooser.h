#pragma once
// The file chooser of a page's file input, in place of the browser's own (a dialog modal to the
// whole program, which held every close and stop while it was open): a page's dialog
// (ScriptDialogs.h), so that it holds its view only, and a stop, the close of the player's window
// or its exit end it as cancelled. It is titled with the origin of the page's top document,
// which alone may open one: the browser lets a frame that the user just clicked or typed in
// open it too, and a frame of another origin (an advertisement's) gets none, with a trace line.
//
// Threading: user-interface thread only.

#include <QStringList>
#include <QWebEnginePage>

class CPageTrust;
class QWidget;

// How long the browser lets a frame that the user acted in open a file chooser (the engine's
// transient activation).
inline constexpr qint64 kUserActivationLifespanMs = 5000;

// The files the user chose for `page`, whose dialogs belong to `view`, in `mode`, starting at
// `oldFiles`; empty when the chooser was cancelled or refused.
QStringList ChoosePageFiles(const QWebEnginePage& page, const CPageTrust& trust, QWidget* view,
                            QWebEnginePage::FileSelectionMode mode, const QStringList& oldFiles);
