#pragma once
// The icon shapes of the skin, each drawn on a 24 x 24 grid in one ink colour. A glyph scales
// to any box; strokes are 2 grid units wide with round ends, so every icon has the same weight.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace skin {

using Glyph = void (*)(QPainter&, const QColor& ink);

// Draws `glyph` scaled from its 24 x 24 grid into `box`.
void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& ink);

namespace glyph {
void Play(QPainter&, const QColor&);
void Pause(QPainter&, const QColor&);
void Previous(QPainter&, const QColor&);
void Next(QPainter&, const QColor&);
void ListLoop(QPainter&, const QColor&);
void RepeatOne(QPainter&, const QColor&);
void Shuffle(QPainter&, const QColor&);
void VolumeUp(QPainter&, const QColor&);
void VolumeDown(QPainter&, const QColor&);
void HeartOutline(QPainter&, const QColor&);
void HeartFilled(QPainter&, const QColor&);
void StarOutline(QPainter&, const QColor&);
void StarFilled(QPainter&, const QColor&);
void Search(QPainter&, const QColor&);
void Globe(QPainter&, const QColor&);
void Computer(QPainter&, const QColor&);
void DropDown(QPainter&, const QColor&);
void DropRight(QPainter&, const QColor&);
void Menu(QPainter&, const QColor&);
void Minimize(QPainter&, const QColor&);
void Close(QPainter&, const QColor&);
void Picture(QPainter&, const QColor&);
void LyricsOutline(QPainter&, const QColor&);
void LyricsFilled(QPainter&, const QColor&);
void CompactBar(QPainter&, const QColor&);
void MainWindow(QPainter&, const QColor&);
void Refresh(QPainter&, const QColor&);
void Plus(QPainter&, const QColor&);
void PlusCircle(QPainter&, const QColor&);
void Trash(QPainter&, const QColor&);
void Note(QPainter&, const QColor&);
void NoteList(QPainter&, const QColor&);
void Headphones(QPainter&, const QColor&);
void Download(QPainter&, const QColor&);
void Bell(QPainter&, const QColor&);
void Phone(QPainter&, const QColor&);
void Clock(QPainter&, const QColor&);
void Chart(QPainter&, const QColor&);
void Cloud(QPainter&, const QColor&);
void Gear(QPainter&, const QColor&);
void ChevronRight(QPainter&, const QColor&);
void ChevronLeft(QPainter&, const QColor&);
}  // namespace glyph

}  // namespace skin
