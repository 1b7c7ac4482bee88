/*
 * Gives plain records for points, sizes and rectangles, free functions that work on RECT, and
 * classes derived from the records that add constructors, operators and methods. The classes have
 * no fields of their own, so a CRect can be handed to anything that takes a RECT. CRect passes
 * much of its work to the free functions, which keeps the rules on edges and emptiness in one
 * place. Construction does not sort the edges: a rectangle whose right is less than its left is
 * kept as given and has a negative width.
 */
#pragma once
// Points, sizes and rectangles as Win32 and the class library define them: a RECT's right and
// bottom edges lie outside it (width = right - left). Conversions to Qt's types at the end.

#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/win/WinTypes.h"

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rc);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL InflateRect(RECT* rc, int dx, int dy);
// Both return FALSE and an empty result when the intersection (or both inputs) is empty.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}
  // A packed mouse-message lParam: x in the low word, y in the high word, both signed.
  explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void SetPoint(int x0, int y0) { x = x0, y = y0; }
  // The same type's own, which C++20 otherwise finds both ways round.
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const POINT& o) { return Offset(o.x, o.y), *this; }
  CPoint& operator-=(const POINT& o) { return Offset(-o.x, -o.y), *this; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  CSize(SIZE s) : SIZE(s) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rc) : RECT(rc) {}
  // Reads through the pointer at once, so rc must not be null.
  CRect(const RECT* rc) : RECT(*rc) {}
  // The far corner is the near one plus the size: (10, 20) with 30 by 40 gives right 40 and bottom
  // 60.
  CRect(POINT topLeft, SIZE size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Empty: no area (width or height not positive). Null: all four values 0.
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // A null rectangle is also empty, but not the reverse: {5, 5, 5, 5} is empty and not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The :: is needed because the member of the same name hides the free function inside the class.
  BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
  BOOL EqualRect(const RECT* rc) const { return ::EqualRect(this, rc); }
  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void CopyRect(const RECT* rc) { ::CopyRect(this, rc); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT pt) { ::OffsetRect(this, pt.x, pt.y); }
  // Shifts by the distance to the new corner, so the size stays: with left 10 and right 40, moving
  // to x = 25 adds 15 to both, giving 25 and 55.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  void NormalizeRect();

  // Lets a CRect be passed where a RECT pointer is expected. The pointer is to the object itself,
  // so the callee can change it, and it is valid only as long as the object lives.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  bool operator==(const CRect& rc) const { return ::EqualRect(this, &rc) != FALSE; }
  bool operator==(const RECT& rc) const { return ::EqualRect(this, &rc) != FALSE; }
  bool operator!=(const RECT& rc) const { return !(*this == rc); }
};

inline QPoint ToQPoint(const POINT& p) { return QPoint(p.x, p.y); }
inline CPoint FromQPoint(const QPoint& p) { return CPoint(p.x(), p.y()); }
inline QSize ToQSize(const SIZE& s) { return QSize(s.cx, s.cy); }
inline QRect ToQRect(const RECT& rc) {
  // Passes width and height because QRect counts its right and bottom as inside: {10, 20, 40, 60}
  // becomes QRect(10, 20, 30, 40), whose right() is 39.
  return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}
inline CRect FromQRect(const QRect& r) {
  // Adds the width to x and does not use right(), which is one less; with it each round trip would
  // lose a pixel.
  return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}
