#pragma once
// Global memory blocks (HGLOBAL) as the clipboard and drag and drop pass them. A handle is the
// block's own address, so GlobalLock returns the handle, and fixed and movable blocks are alike.
// Every function fails (NULL, FALSE, 0) for an address that is not a live block. Any thread.

#include <QByteArray>
#include <cstddef>

#include "platform/win/WinTypes.h"

using HGLOBAL = HANDLE;
using SIZE_T = std::size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// NULL when the size is above 256 MiB or cannot be allocated. Without GMEM_ZEROINIT the block
// is zero-filled all the same.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// NULL when freed, the handle when it is not a block.
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);

namespace win {

// A new block holding `bytes`; a copy of a block's bytes (empty for an unknown handle).
HGLOBAL GlobalFromBytes(const QByteArray& bytes);
QByteArray BytesOfGlobal(HGLOBAL block);

}  // namespace win
