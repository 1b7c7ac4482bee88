/*
 * Carries a feedback message from the user interface to the service and its result back to a
 * window. StartFeedbackThread moves the job into a service thread, where FeedbackThreadProc sends
 * it through AddMessage and posts the outcome. The window therefore learns the result by message,
 * not from the return value.
 */
#include "online/service/FeedbackCall.h"

#include "core/VTMessages.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceThreads.h"
#include "platform/win/WinUser.h"

#include <utility>

namespace {

constexpr int kMessageReplyBytes = 1024;

}  // namespace

structMESSAGE structMESSAGE::Make(const QString& subject, const QString& content) {
  // A subject of 300 UTF-16 units keeps its first 255; shorter texts stay whole.
  return structMESSAGE{subject.left(kMaxTitle), content.left(kMaxMessage)};
}

int CVTServiceClient::AddMessage(const structMESSAGE& message) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("addmessage", root);
  AddField(root, "title", message.szTitle);
  AddField(root, "message", message.szMessage);
  ServiceReply reply;
  return CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), std::move(request),
                     QStringLiteral("m=addmessage&value="), kMessageReplyBytes, kServiceCallGeneral, reply);
}

int FeedbackThreadProc(const structMESSAGE& job, HWND replyTo) {
  CVTServiceClient client;
  const int result = client.AddMessage(job);
  // Posted for a failed call too, so the window can end its wait. PostMessage returns without
  // waiting for the handler.
  if (replyTo) ::PostMessage(replyTo, WM_VT_FEEDBACK_DONE, static_cast<WPARAM>(result), 0);
  return 0;
}

bool StartFeedbackThread(structMESSAGE job, HWND replyTo) {
  return CVTServiceThreads::Start([job = std::move(job), replyTo] { FeedbackThreadProc(job, replyTo); });
}
