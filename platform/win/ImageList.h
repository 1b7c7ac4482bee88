#pragma once
// CImageList: equal-sized images cut from bitmap strips, with the pixels of a mask colour left
// transparent, drawn into device contexts. Any thread, one thread at a time per list.

#include <QImage>
#include <vector>

#include "platform/win/AfxGdi.h"

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
  HBITMAP hbmImage;  // not kept: always null
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;      // where the image lies in the list's strip: (index * cx, 0) to (+cx, cy)
};

class CImageList {
 public:
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // FALSE for a size that is not positive. The growth arguments play no part.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  // The list exists (between Create and DeleteImageList).
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }
  operator bool() const { return m_created; }

  // Cuts the bitmap into images of the list's width from the left (a narrower rest is dropped);
  // with ILC_MASK the pixels of `mask` are transparent. Returns the index of the first image
  // added, -1 on failure.
  int Add(CBitmap* bitmap, COLORREF mask);
  // The same with a monochrome mask bitmap: its white pixels are transparent.
  int Add(CBitmap* bitmap, CBitmap* mask);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  BOOL Remove(int image);
  BOOL GetImageInfo(int image, IMAGEINFO* info) const;
  CSize GetImageSize() const { return CSize(m_cx, m_cy); }
  COLORREF SetBkColor(COLORREF color);
  // Draws an image at `point` (logical coordinates); transparent pixels leave the context as it
  // was unless a background colour is set and ILD_TRANSPARENT is not given.
  BOOL Draw(CDC* dc, int image, POINT point, UINT style) const;

 private:
  bool m_created = false;
  int m_cx = 0;
  int m_cy = 0;
  UINT m_flags = 0;
  COLORREF m_bk = CLR_NONE;
  std::vector<QImage> m_images;  // premultiplied ARGB
};
