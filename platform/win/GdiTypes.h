/*
 * Gives names to the numbers and records that callers hand to the painting functions and get back
 * from them; nothing here runs. Some groups are bit flags to be joined with "or", such as DT_, LR_
 * and ULW_, while others are single choices to be compared whole, such as PS_, HS_ and the stock
 * objects. Numbers repeat between groups, so a value means something only beside the parameter or
 * field it is meant for. Larger records are built from smaller ones: BITMAPINFO starts with a
 * BITMAPINFOHEADER, and RGNDATA with a RGNDATAHEADER.
 */
#pragma once
// The records and constants of Win32's painting functions (GDI), in their Win32 shape. Texts
// are QString fields where Win32 has character arrays.

#include <QString>

#include "platform/win/WinGeometry.h"

// Raster operations (ternary: pattern, source, destination).
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 of each code are its truth table, found by applying the operation to pattern 0xF0,
// source 0xCC and destination 0xAA. SRCPAINT is source or destination, 0xCC | 0xAA = 0xEE;
// PATINVERT is pattern xor destination, 0xF0 ^ 0xAA = 0x5A. A code whose table ignores the source,
// such as PATCOPY (0xF0), needs no source bitmap.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations of pens (SetROP2).
constexpr int R2_BLACK = 1;
// One more than the truth table for pen 1100 and destination 1010 in binary. R2_NOT inverts the
// destination, 0101 = 5, so 6; R2_COPYPEN is the pen itself, 1100 = 12, so 13.
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Object kinds (GetObjectType, GetCurrentObject).
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_MEMDC = 10;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// The same object under a second name, so the two cannot be separate cases of one switch.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Brush styles (LOGBRUSH::lbStyle) and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Text: DrawText formats, alignment of TextOut, background modes (DeviceContext.h).
constexpr UINT DT_TOP = 0x00000000;
// DT_TOP and DT_LEFT are zero and cannot be tested with "&": they hold when the bits for the other
// alignments are absent.
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT (6 = 4 + 2), so test the whole value: (align & TA_CENTER) ==
// TA_CENTER. A plain test for TA_RIGHT is also true for centred text. TA_BASELINE (24 = 16 + 8)
// contains TA_BOTTOM in the same way.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Fonts.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Regions.
constexpr int RGN_AND = 1;
// The RGN_ values up to RGN_COPY say how to combine two regions; RGN_ERROR and the three REGION
// values describe a result. Both sets use 1 to 3, so RGN_AND and NULLREGION are equal numbers with
// unrelated meanings.
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;  // Win32 calls it ERROR
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr DWORD RDH_RECTANGLES = 1;

// Images (LoadImage, CopyImage).
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
constexpr UINT LR_MONOCHROME = 0x00000001;
constexpr UINT LR_COPYRETURNORG = 0x00000004;
constexpr UINT LR_COPYDELETEORG = 0x00000008;
constexpr UINT LR_LOADFROMFILE = 0x00000010;
constexpr UINT LR_DEFAULTSIZE = 0x00000040;
constexpr UINT LR_CREATEDIBSECTION = 0x00002000;
constexpr UINT LR_SHARED = 0x00008000;

// Device-independent bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// Layered windows.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;
// Equal to the LWA_ flags of the same name, but meant for UpdateLayeredWindow, where LWA_ belongs
// to SetLayeredWindowAttributes.
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// Device capabilities.
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Example: 5 pixels of 24 bits take 15 bytes, and the row takes 16. Step from row to row by this
  // value, not by width times pixel size.
  LONG bmWidthBytes;  // bytes per row: rows are whole 32-bit words (see GetBitmapBits)
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;       // always null: pixels are reached through GetBitmapBits
};

// Blue comes first in memory, whereas a COLORREF keeps red in its lowest byte. Copying one over
// the other swaps red and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The number of rows is the absolute value: -16 means 16 rows with the top one first, 16 means
  // the bottom one first.
  LONG biHeight;  // negative: top-down rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

// The header and its colour table; BI_BITFIELDS keeps its three masks in bmiColors[0..2].
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Three entries give room for the red, green and blue masks. A longer colour table does not fit
  // in this array.
  RGBQUAD bmiColors[3];
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Read lbStyle first: it decides whether this number is a small constant such as HS_CROSS or a
  // handle.
  ULONG_PTR lbHatch;  // the hatch style, or the HBITMAP of a pattern brush
};

struct LOGPEN {
  UINT lopnStyle;
  // A POINT by Win32's definition, with the pen width in x; y is not used.
  POINT lopnWidth;
  COLORREF lopnColor;
};

// The QString member makes this a real C++ object: copy it by assignment and clear it with
// "LOGFONT{}", since memset or memcpy would corrupt the string.
struct LOGFONT {
  LONG lfHeight;  // negative: character height in pixels; positive: cell height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  QString lfFaceName;
};
using LOGFONTW = LOGFONT;
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using TEXTMETRICW = TEXTMETRIC;
using NEWTEXTMETRIC = TEXTMETRIC;

// BlendOp takes AC_SRC_OVER and AlphaFormat takes 0 or AC_SRC_ALPHA. SourceConstantAlpha runs from
// 0, invisible, to 255, which leaves the source's own alpha as it is.
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};

// A region's rectangles: rdh.nCount RECTs follow the header in Buffer.
struct RGNDATA {
  RGNDATAHEADER rdh;
  // Stands for a run of any length, so sizeof(RGNDATA) does not give the size of the data. With
  // 32-bit fields, three rectangles need 32 bytes of header and 3 * 16 of RECTs, 80 in all.
  char Buffer[1];
};
