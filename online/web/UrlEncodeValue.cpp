#include "online/web/UrlEncodeValue.h"

#include "online/http/CVTUrlEncode.h"
#include "platform/text/AnsiText.h"

QString UrlEncodeValue(const QString& text) { return QString::fromLatin1(CVTUrlEncode().Encode(text::ToAnsi(text))); }
