#pragma once
// The GDI+ subset the program uses, on QPainter: ARGB bitmaps from files, memory and GDI
// bitmaps; drawing images with an alpha or colour matrix and bilinear scaling; solid and linear
// gradient brushes; pens; text as paths (outline and fill) and measured character ranges.
//
// Differences from GDI+ that callers may notice: a font family that is not installed falls
// back to the font database's default family (and glyphs it lacks to other families, even with
// StringFormatFlagsNoFontFallback) instead of failing, so that text always shows; text has no
// extra padding at the start of a line; the resolution is 96 dots per inch.
//
// Threads: like GDI (Gdi.h): objects on any thread, one at a time; a Graphics on a window's
// context belongs to that window's paint.

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/GdiTypes.h"

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using INT = int;
using PixelFormat = INT;
using LANGID = WORD;
using GraphicsState = UINT;

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5,
};
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };
enum ColorAdjustType {
  ColorAdjustTypeDefault = 0,
  ColorAdjustTypeBitmap = 1,
  ColorAdjustTypeBrush = 2,
  ColorAdjustTypePen = 3,
  ColorAdjustTypeText = 4,
};
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1 };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
// Nothing to start: always Ok with a token of 1.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

class Color {
 public:
  Color() : m_argb(0xFF000000) {}
  Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
  explicit Color(ARGB argb) : m_argb(argb) {}
  BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(m_argb); }
  ARGB GetValue() const { return m_argb; }
  void SetValue(ARGB argb) { m_argb = argb; }
  void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return static_cast<ARGB>(a) << 24 | static_cast<ARGB>(r) << 16 | static_cast<ARGB>(g) << 8 | b;
  }

 private:
  ARGB m_argb;
};

struct Point {
  INT X = 0;
  INT Y = 0;
};
struct PointF {
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  REAL X = 0;
  REAL Y = 0;
};
struct Rect {
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
};
struct RectF {
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  REAL X = 0;
  REAL Y = 0;
  REAL Width = 0;
  REAL Height = 0;
};
struct CharacterRange {
  CharacterRange() = default;
  CharacterRange(INT first, INT length) : First(first), Length(length) {}
  INT First = 0;
  INT Length = 0;
};
// Row vectors (red, green, blue, alpha, 1) times the matrix, as GDI+ applies it.
struct ColorMatrix {
  REAL m[5][5];
};

class Graphics;

class Image {
 public:
  virtual ~Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  // A picture file (PNG, JPEG, BMP, GIF); FileNotFound or UnknownImageFormat when unreadable.
  static Image* FromFile(const QString& path, BOOL useEmbeddedColorManagement = FALSE);
  UINT GetWidth() const { return static_cast<UINT>(m_image.width()); }
  UINT GetHeight() const { return static_cast<UINT>(m_image.height()); }
  PixelFormat GetPixelFormat() const { return m_format; }
  Status GetLastStatus() const { return m_status; }
  // Premultiplied ARGB pixels (for the painting layer).
  const QImage& Pixels() const { return m_image; }
  QImage& Pixels() { return m_image; }

 protected:
  Image() = default;
  void LoadFile(const QString& path);
  QImage m_image;
  PixelFormat m_format = PixelFormat32bppARGB;
  Status m_status = Ok;
};

class Bitmap : public Image {
 public:
  explicit Bitmap(const QString& path, BOOL useEmbeddedColorManagement = FALSE);
  // Transparent black.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // A GDI bitmap; its fourth byte is not alpha (every pixel opaque), as GDI+ reads one.
  Bitmap(HBITMAP bitmap, void* palette);
  static Bitmap* FromFile(const QString& path, BOOL useEmbeddedColorManagement = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP bitmap, void* palette);
  Status GetPixel(INT x, INT y, Color* color) const;  // not premultiplied
  Status SetPixel(INT x, INT y, const Color& color);
  // A 32-bit GDI bitmap of the picture over `background`.
  Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;
};

class Brush {
 public:
  virtual ~Brush() = default;
  virtual QBrush ToQBrush() const = 0;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : m_color(color) {}
  Status SetColor(const Color& color) {
    m_color = color;
    return Ok;
  }
  Status GetColor(Color* color) const {
    if (color) *color = m_color;
    return Ok;
  }
  QBrush ToQBrush() const override;

 private:
  Color m_color;
};

// Tiles outside its rectangle (WrapModeTile) unless told to clamp.
class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const RectF& rect, const Color& first, const Color& second, LinearGradientMode mode);
  LinearGradientBrush(const Rect& rect, const Color& first, const Color& second, LinearGradientMode mode);
  LinearGradientBrush(const PointF& from, const PointF& to, const Color& first, const Color& second);
  Status SetWrapMode(WrapMode mode) {
    m_wrap = mode;
    return Ok;
  }
  QBrush ToQBrush() const override;

 private:
  PointF m_from;
  PointF m_to;
  Color m_first;
  Color m_second;
  WrapMode m_wrap = WrapModeTile;
};

class Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f) : m_color(color), m_width(width) {}
  Status SetWidth(REAL width) {
    m_width = width;
    return Ok;
  }
  REAL GetWidth() const { return m_width; }
  Status SetColor(const Color& color) {
    m_color = color;
    return Ok;
  }
  Status SetLineJoin(LineJoin join) {
    m_join = join;
    return Ok;
  }
  QPen ToQPen() const;

 private:
  Color m_color;
  REAL m_width;
  LineJoin m_join = LineJoinMiter;
};

class FontFamily {
 public:
  explicit FontFamily(const QString& name, const void* collection = nullptr);
  Status GetLastStatus() const { return Ok; }
  const QString& Name() const { return m_name; }
  static const FontFamily* GenericSansSerif();

 private:
  QString m_name;
};

class Font {
 public:
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const QString& family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const void* collection = nullptr);
  REAL GetSize() const { return m_size; }
  Unit GetUnit() const { return m_unit; }
  INT GetStyle() const { return m_style; }
  Status GetLastStatus() const { return Ok; }
  // The em size in pixels at 96 dots per inch.
  REAL PixelSize() const;
  const QString& Family() const { return m_family; }

 private:
  QString m_family;
  REAL m_size;
  INT m_style;
  Unit m_unit;
};

class StringFormat {
 public:
  explicit StringFormat(INT flags = 0, LANGID language = 0) : m_flags(flags) {}
  Status SetFormatFlags(INT flags) {
    m_flags = flags;
    return Ok;
  }
  INT GetFormatFlags() const { return m_flags; }
  Status SetAlignment(StringAlignment alignment) {
    m_alignment = alignment;
    return Ok;
  }
  Status SetLineAlignment(StringAlignment alignment) {
    m_lineAlignment = alignment;
    return Ok;
  }
  StringAlignment GetAlignment() const { return m_alignment; }
  StringAlignment GetLineAlignment() const { return m_lineAlignment; }
  Status SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges);
  INT GetMeasurableCharacterRangeCount() const { return static_cast<INT>(m_ranges.size()); }
  const std::vector<CharacterRange>& Ranges() const { return m_ranges; }
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();

 private:
  INT m_flags;
  StringAlignment m_alignment = StringAlignmentNear;
  StringAlignment m_lineAlignment = StringAlignmentNear;
  std::vector<CharacterRange> m_ranges;
};

// The result of a measurement: a set of rectangles.
class Region {
 public:
  Region() = default;
  explicit Region(const RectF& rect) : m_rect(rect) {}
  Status GetBounds(RectF* rect, const Graphics* graphics) const;
  Status GetBounds(Rect* rect, const Graphics* graphics) const;
  void SetRect(const RectF& rect) { m_rect = rect; }

 private:
  RectF m_rect;
};

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode mode = FillModeAlternate);
  // The text's outline with its first line's top at `origin` (or at the layout rectangle's top
  // left), in world units of `emSize` per em.
  Status AddString(const QString& text, INT length, const FontFamily* family, INT style, REAL emSize,
                   const PointF& origin, const StringFormat* format);
  Status AddString(const QString& text, INT length, const FontFamily* family, INT style, REAL emSize,
                   const RectF& layout, const StringFormat* format);
  Status AddRectangle(const RectF& rect);
  Status AddEllipse(const RectF& rect);
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status CloseFigure();
  Status Reset();
  Status GetBounds(RectF* bounds) const;
  const QPainterPath& Path() const { return m_path; }

 private:
  QPainterPath m_path;
};

class ImageAttributes {
 public:
  Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  const ColorMatrix* Matrix() const { return m_hasMatrix ? &m_matrix : nullptr; }

 private:
  ColorMatrix m_matrix{};
  bool m_hasMatrix = false;
};

class Graphics {
 public:
  // Draws on a device context (a memory bitmap or a window in its paint) or on an image.
  explicit Graphics(HDC dc);
  explicit Graphics(Image* image);
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  Status GetLastStatus() const { return m_status; }

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return m_smoothing; }
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const { return m_interpolation; }
  Status SetTextRenderingHint(TextRenderingHint hint);
  Status SetCompositingMode(CompositingMode mode);
  Status SetPageUnit(Unit unit);
  // Later drawing only reaches inside the clip (world coordinates); a device context's own clip
  // still applies.
  Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
  Status ResetClip();
  REAL GetDpiX() const { return 96.0f; }
  REAL GetDpiY() const { return 96.0f; }

  Status Clear(const Color& color);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const RectF& rect) { return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height); }
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
    return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height));
  }
  Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const RectF& rect) { return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height); }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
    return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height));
  }
  Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  // Images: the whole image at a point or into a rectangle, or part of it (source rectangle in
  // pixels) into a rectangle, through an optional colour matrix.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, const Rect& dest);
  Status DrawImage(Image* image, const RectF& dest);
  Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                   Unit unit, const ImageAttributes* attributes = nullptr);
  Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                   Unit unit, const ImageAttributes* attributes = nullptr);
  // Part of the image at its own size at (x, y).
  Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit);
  Status DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit unit);

  Status DrawString(const QString& text, INT length, const Font* font, const PointF& origin, const Brush* brush);
  Status DrawString(const QString& text, INT length, const Font* font, const RectF& layout,
                    const StringFormat* format, const Brush* brush);
  // One line of text from the layout rectangle's top left: its bounding box.
  Status MeasureString(const QString& text, INT length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* bounds, INT* codepointsFitted = nullptr,
                       INT* linesFilled = nullptr) const;
  // The box of each of the format's character ranges (at most `regionCount`).
  Status MeasureCharacterRanges(const QString& text, INT length, const Font* font, const RectF& layout,
                                const StringFormat* format, INT regionCount, Region* regions) const;

 private:
  template <class Draw>
  Status Paint(Draw draw);

  HDC m_dc = nullptr;
  Image* m_image = nullptr;
  Status m_status = Ok;
  SmoothingMode m_smoothing = SmoothingModeDefault;
  InterpolationMode m_interpolation = InterpolationModeDefault;
  CompositingMode m_compositing = CompositingModeSourceOver;
  TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
  std::optional<QRect> m_clip;
};

}  // namespace Gdiplus
