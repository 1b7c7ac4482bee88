// The start notice and the two update checks.

#include "online/service/UpdateCheck.h"

#include "core/VTConf.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceTasks.h"
#include "online/service/SignedUpdateList.h"
#include "online/service/TaskHost.h"
#include "platform/text/AnsiText.h"

#include <mutex>
#include <optional>

namespace {

constexpr int kUpdateReplyBytes = 1024;
// The system code of the start notice for a system outside the service's table of Windows
// versions.
constexpr int kOtherSystemCode = -1;

const QString kNotice = QStringLiteral("提示");
const QString kQuestion = QStringLiteral("询问");
const QString kUpdateInterfaceBroken = QStringLiteral("服务器升级接口失效！");
const QString kUpdateRequired = QStringLiteral("发现新版本，程序必须升级后方可正常使用，立即进行升级吗？");
const QString kUpdateOffered = QStringLiteral("发现程序新版本，立即进行升级吗？");
const QString kUpdateServerUnreachable = QStringLiteral("连接升级服务器失败，如果网络连接正常，请您可以重试一次！");
const QString kUpToDate = QStringLiteral("您的程序目前是最新版本，无需进行升级.");
// %1 the running version, %2 the new one.
const QString kUpdateConfirm = QStringLiteral("您当前的版本是%1，将为您升级到版本%2,继续吗？");
const QString kNoUpdateAddress = QStringLiteral("获取升级包地址失败！");
// Why the list the service names is not offered (the updater's own words for the same).
const QString kNoPublisherKey = QStringLiteral("无法校验升级文件:未设置发布者公钥!");
const QString kListNotSigned = QStringLiteral("文件Update.txt的数字签名无效!");
const QString kInvalidListVersion = QStringLiteral("升级列表中的版本号无效:%1");

CVTConf& Conf() { return *CVTConf::GetInstance(); }

QString ConfText(const QString CVTConf::*field) {
  std::lock_guard<std::recursive_mutex> hold(Conf().m_lock);
  return Conf().*field;
}

// Stores an element's text in a field of the configuration; returns the text.
QString StoreConfText(QString CVTConf::*field, const QString& text) {
  std::lock_guard<std::recursive_mutex> hold(Conf().m_lock);
  Conf().*field = text;
  return text;
}

// The text of the root's child `name` (ANSI code page); nothing when the element is missing.
std::optional<QString> ElementText(const TiXmlElement* root, const char* name) {
  const TiXmlElement* element = root->FirstChildElement(name);
  if (!element) return std::nullopt;
  return text::FromAnsiZ(element->GetText());
}

void Notice(const QString& text) {
  CVTTaskHost::ShowMessageBox(TaskBoxOwner::Controller, text, kNotice, TaskBoxButtons::Ok);
}

// The request of both checks, posted to the update address. Results as the checks': 1 with
// the reply's root in `reply`, 2 when the address cannot be reached, 0 or -1 to return.
int AskForUpdate(ServiceReply& reply) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("update", root, "UTF-8");
  AddField(root, "ver", ConfText(&CVTConf::m_strVersion));
  const int call = CVTServiceClient::CallService(ConfText(&CVTConf::m_strUpdateUrl), std::move(request),
                                                 QStringLiteral("m=update&value="), kUpdateReplyBytes,
                                                 kServiceCallGeneral, reply, false);
  if (call == kServiceUnparsable) CVTServiceHost::PostServiceError(kServiceReplyUnreadable, kServiceCallGeneral);
  if (call == kServiceFailed) return 0;
  return call;
}

// A reply whose "result" is there and not "1": the service's update interface is out of order.
bool InterfaceBroken(const TiXmlElement* root) {
  const std::optional<QString> result = ElementText(root, "result");
  if (!result || *result == QLatin1String("1")) return false;
  Notice(kUpdateInterfaceBroken);
  return true;
}

}  // namespace

int CVTServiceClient::SendStart() {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("start", root);
  AddField(root, "version", ConfText(&CVTConf::m_strVersion));
  AddField(root, "os", kOtherSystemCode);
  AddField(root, "browser", QStringLiteral("ie 8"));
  AddField(root, "flash", QString());
  ServiceReply reply;
  // The reply names a version; nothing is done with it.
  return CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), std::move(request),
                     QStringLiteral("m=start&value="), kUpdateReplyBytes, kServiceCallGeneral, reply);
}

int CVTServiceClient::CheckUpdateAuto() {
  ServiceReply reply;
  const int call = AskForUpdate(reply);
  if (call != kServiceHandled) return call == kServiceNoRoot ? kServiceNoRoot : 0;
  const TiXmlElement* root = reply.document.RootElement();
  if (InterfaceBroken(root)) return 0;
  if (const auto address = ElementText(root, "Address")) {
    if (StoreConfText(&CVTConf::m_strUpdateAddress, *address).isEmpty()) return 0;
  }
  if (const auto version = ElementText(root, "LastVersion")) {
    if (StoreConfText(&CVTConf::m_strLastVersion, *version).isEmpty()) return 0;
  }
  const std::optional<QString> validType = ElementText(root, "ValidType");
  if (validType && validType->isEmpty()) return 0;
  if (validType != QLatin1String("3") && validType != QLatin1String("2")) return kServiceHandled;
  // Offered only when the updater will install it; required only when the publisher says so.
  const CheckedUpdateList list = CheckUpdateList(ConfText(&CVTConf::m_strUpdateAddress), ConfText(&CVTConf::m_strVersion));
  if (list.verdict != UpdateListVerdict::Installable) return kServiceHandled;
  int style = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(Conf().m_lock);
    style = Conf().m_nAppearanceStyle;
  }
  const TaskBoxOwner owner = style == 0 ? TaskBoxOwner::MainView : TaskBoxOwner::PictureView;
  const int answer =
      CVTTaskHost::ShowMessageBox(owner, list.required ? kUpdateRequired : kUpdateOffered, kNotice, TaskBoxButtons::YesNo);
  if (answer == kBoxYes) {
    LaunchUpdater();
  } else if (answer == kBoxNo && list.required) {
    CVTTaskHost::EndProcessNow(0);
  }
  return kServiceHandled;
}

int CVTServiceClient::CheckUpdateManual() {
  ServiceReply reply;
  const int call = AskForUpdate(reply);
  if (call == kServiceUnreachable) {
    Notice(kUpdateServerUnreachable);
    return 0;
  }
  if (call != kServiceHandled) return call;
  const TiXmlElement* root = reply.document.RootElement();
  if (InterfaceBroken(root)) return 0;
  if (const auto version = ElementText(root, "LastVersion")) {
    if (StoreConfText(&CVTConf::m_strLastVersion, *version).isEmpty()) return 0;
  }
  const std::optional<QString> validType = ElementText(root, "ValidType");
  if (!validType) return kServiceHandled;
  if (validType->isEmpty()) return 0;
  if (*validType == QLatin1String("1")) {
    Notice(kUpToDate);
    return kServiceHandled;
  }
  // The list the updater would be given: the reply's, else the one kept from before. It is
  // taken only once the user has agreed, but checked before anything is offered.
  const std::optional<QString> replyAddress = ElementText(root, "Address");
  const QString address = replyAddress ? *replyAddress : ConfText(&CVTConf::m_strUpdateAddress);
  if (address.isEmpty()) {
    Notice(kNoUpdateAddress);
    return 0;
  }
  const CheckedUpdateList list = CheckUpdateList(address, ConfText(&CVTConf::m_strVersion));
  switch (list.verdict) {
    case UpdateListVerdict::Installable: break;
    case UpdateListVerdict::NotNewer: Notice(kUpToDate); return kServiceHandled;
    case UpdateListVerdict::InvalidVersion: Notice(kInvalidListVersion.arg(list.version.left(64))); return 0;
    case UpdateListVerdict::NoKey: Notice(kNoPublisherKey); return 0;
    case UpdateListVerdict::NotReached: Notice(kUpdateServerUnreachable); return 0;
    case UpdateListVerdict::NotSigned: Notice(kListNotSigned); return 0;
  }
  const QString question = kUpdateConfirm.arg(ConfText(&CVTConf::m_strVersion), list.version);
  const int answer = CVTTaskHost::ShowMessageBox(TaskBoxOwner::Controller, question, kQuestion, TaskBoxButtons::YesNo);
  if (answer != kBoxYes) return 0;
  if (replyAddress) StoreConfText(&CVTConf::m_strUpdateAddress, address);
  LaunchUpdater();
  return kServiceHandled;
}

bool StartUpdateTask(int task) {
  if (task != service_task::kManualUpdateCheck && task != service_task::kStartReport && task != service_task::kAutoUpdateCheck) return false;
  return StartServiceTask(task);
}
