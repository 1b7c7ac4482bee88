#include "online/http/CVTUrlEncode.h"

QByteArray CVTUrlEncode::Encode(const QByteArray& bytes) const {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}
