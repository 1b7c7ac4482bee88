// servicecall: sends one service request the way the player does and prints what came back.
//   servicecall URL METHOD [NAME=VALUE ...]
// The request is the "o" document with the method and the fields in the order given, posted to
// URL with the header block; prints the header block, the result code and the reply.

#include "core/UIText.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "platform/text/AnsiText.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s URL METHOD [NAME=VALUE ...]\n", argv[0]);
    return 2;
  }
  SelectUIText(936);
  const QString url = QString::fromLocal8Bit(argv[1]);
  const QByteArray method = argv[2];

  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument(method.constData(), root);
  for (int i = 3; i < argc; ++i) {
    const char* equals = std::strchr(argv[i], '=');
    if (!equals) {
      std::fprintf(stderr, "not NAME=VALUE: %s\n", argv[i]);
      return 2;
    }
    const QByteArray name(argv[i], equals - argv[i]);
    AddField(root, name.constData(), QString::fromLocal8Bit(equals + 1));
  }

  QString headers;
  CVTServiceClient::BuildHeaders(headers);
  std::printf("%s\n\n", qUtf8Printable(headers));

  ServiceReply reply;
  const QString prefix = QStringLiteral("m=%1&value=").arg(QString::fromLatin1(method));
  const int result = CVTServiceClient::CallService(url, std::move(request), prefix, 102400, kServiceCallGeneral, reply,
                                                   false);
  std::printf("result %d\n", result);
  if (reply.nLength > 0) {
    // Replies that do not declare UTF-8 are in the ANSI code page.
    const QByteArray bytes(reply.buffer.data(), reply.nLength);
    const bool utf8 = bytes.left(100).toLower().contains("utf-8");
    std::printf("%s\n", qUtf8Printable(utf8 ? text::FromUtf8(bytes) : text::FromAnsi(bytes)));
  }
  return result == kServiceHandled ? 0 : 1;
}
