#pragma once
// CAnyBitmap: holds one bitmap read from a file and copies it whole onto a device context.
// The holder owns its bitmap. Memory and window contexts: see Gdi.h's threading rules.

#include <QString>

#include "platform/win/Gdi.h"

class CAnyBitmap {
 public:
  CAnyBitmap() = default;
  virtual ~CAnyBitmap();
  CAnyBitmap(const CAnyBitmap&) = delete;
  CAnyBitmap& operator=(const CAnyBitmap&) = delete;

  // The first argument is not used. See the other Load.
  virtual BOOL Load(HINSTANCE unused, const QString& fileName);
  // Reads the picture file as a section bitmap and keeps its size; the bitmap held before is
  // freed. FALSE when the file cannot be read: the holder is then empty.
  virtual BOOL Load(const QString& fileName);
  // Copies the whole bitmap to `dc` at (x, y). FALSE when the holder is empty or the copy failed.
  virtual BOOL Draw(HDC dc, int x, int y);

  HBITMAP GetHandle() const { return m_hBitmap; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

 private:
  void Free();

  HBITMAP m_hBitmap = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
