/*
 * Translates Qt's key and mouse state into Win32's codes and answers questions about which keys
 * are down. Key events pass through VirtualKeyOf, which gives the code for the message, the lParam
 * bits and the entry in a shared table of pressed keys. GetKeyState reads that table for ordinary
 * keys, so it knows only what NoteKeyEvent or NoteKeyState has recorded; for the general modifiers
 * and the mouse buttons it asks Qt instead.
 */
#include "platform/win/Input.h"

#include <QCursor>
#include <QGuiApplication>
#include <array>
#include <atomic>

#include "platform/win/WinCodes.h"
#include "platform/win/WinUser.h"

namespace win::detail {
namespace {

// Indexed by virtual key. The entries are atomic, so they can be written and read on different
// threads without a lock.
std::array<std::atomic<bool>, 256> g_keyDown{};

struct KeyPair {
  int qtKey;
  UINT vk;
};

// Qt reports the character typed, Win32 the key pressed, so both characters of a US-layout key
// lead to one code: ";" and ":" both give VK_OEM_1. Letters, digits and F1 to F12 are worked out
// by arithmetic in VirtualKeyOf.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},     {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},       {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},  {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},   {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

// The left or right key of a modifier, by the X11 key symbol Qt reports.
UINT SideKeyOf(const QKeyEvent* e) {
  switch (e->nativeVirtualKey()) {
    case 0xFFE1: return VK_LSHIFT;
    case 0xFFE2: return VK_RSHIFT;
    case 0xFFE3: return VK_LCONTROL;
    case 0xFFE4: return VK_RCONTROL;
    case 0xFFE9: return VK_LMENU;
    case 0xFFEA: return VK_RMENU;
    default: return 0;
  }
}

// Says which codes set bit 24 of a key message's lParam.
bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP:
    case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns 0 for a key it does not know. The keypad tests must come first, because Qt uses the same
// key for both places: 5 on the keypad gives VK_NUMPAD0 + 5, on the main row '5'. Keypad keys not
// listed in the switch, such as Enter, go on to the table.
UINT VirtualKeyOf(const QKeyEvent* e) {
  const int key = e->key();
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
  if (keypad) {
    switch (key) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  for (const KeyPair& pair : kKeys) {
    if (pair.qtKey == key) return pair.vk;
  }
  return 0;
}

// Packs the details of a key event into one number. Releasing a plain key with scan code 0x1E
// gives 1 | 0x1E0000 | bit 30 | bit 31 = 0xC01E0001.
LPARAM KeyMessageLParam(const QKeyEvent* e, bool keyUp) {
  DWORD bits = 1;  // repeat count
  bits |= (e->nativeScanCode() & 0xFF) << 16;
  if (IsExtendedKey(VirtualKeyOf(e))) bits |= 1u << 24;
  if (e->modifiers() & Qt::AltModifier) bits |= 1u << 29;
  // Bit 30 says the key was already down, which is true of a release and of an auto-repeated
  // press.
  if (keyUp || e->isAutoRepeat()) bits |= 1u << 30;
  if (keyUp) bits |= 1u << 31;
  // Goes through LONG so that bit 31 becomes the sign, making the lParam of a release negative
  // when LPARAM is wider.
  return static_cast<LPARAM>(static_cast<LONG>(bits));
}

void NoteKeyState(UINT virtualKey, bool down) {
  // Codes outside the table are ignored.
  if (virtualKey < g_keyDown.size()) g_keyDown[virtualKey] = down;
}

// Records a modifier twice: the left Shift key sets both VK_SHIFT and VK_LSHIFT. A code of 0 means
// unknown and is not recorded.
void NoteKeyEvent(const QKeyEvent* e, bool down) {
  if (const UINT vk = VirtualKeyOf(e)) NoteKeyState(vk, down);
  if (const UINT side = SideKeyOf(e)) NoteKeyState(side, down);
}

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

}  // namespace win::detail

SHORT GetKeyState(int virtualKey) {
  bool down = false;
  switch (virtualKey) {
    // Asks for the modifiers as they are now, not as the last key event left them.
    case VK_SHIFT: down = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; break;
    case VK_CONTROL: down = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; break;
    case VK_MENU: down = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; break;
    case VK_LBUTTON: down = QGuiApplication::mouseButtons() & Qt::LeftButton; break;
    case VK_RBUTTON: down = QGuiApplication::mouseButtons() & Qt::RightButton; break;
    case VK_MBUTTON: down = QGuiApplication::mouseButtons() & Qt::MiddleButton; break;
    default:
      // The range test must come before the lookup, as the caller may pass any int.
      down = virtualKey >= 0 && virtualKey < 256 && win::detail::g_keyDown[virtualKey];
      break;
  }
  // Down sets only the top bit, which makes the SHORT negative, so both "< 0" and "& 0x8000" work.
  // The low bit, Win32's toggle state, is never set, not even for VK_CAPITAL.
  return down ? static_cast<SHORT>(0x8000) : 0;
}

// Gives the same answer as GetKeyState, with no sign of presses since the last call.
SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  const QPoint p = QCursor::pos();
  *point = POINT{p.x(), p.y()};
  return TRUE;
}
