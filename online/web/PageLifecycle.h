#pragma once
// A page nobody sees does no work: once it is hidden (its window in the tray, minimised, or a
// view not shown) and the engine recommends it, the page is frozen, its scripts and timers
// stopped; it runs again when it shows. It is never discarded: that would load it anew and lose
// what it shows.
//
// User-interface thread only.

class QWebEnginePage;

void FreezeWhileHidden(QWebEnginePage& page);
