// Task 17: the recommendation menu, fetched once at start-up.

#include "online/service/OnlineMenu.h"

#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ReplyFields.h"
#include "online/service/ServiceErrors.h"
#include "online/service/ServiceTasks.h"
#include "platform/text/AnsiText.h"

namespace {

constexpr int kMenuReplyBytes = 8192;

}  // namespace

// Returns 0 after posting the menu, but also when the service was unreachable or the call failed;
// any other unhandled reply gives -1. Nothing is posted in the failing cases.
int CVTServiceClient::GetMenu() {
  ServiceReply reply;
  // There is no request document: the method and its "null" argument are already in the form text.
  const int call = CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), nullptr,
                               QStringLiteral("m=getmenu&r=null"), kMenuReplyBytes, kServiceCallGeneral, reply, false);
  if (call == kServiceUnreachable || call == kServiceFailed) return 0;
  if (call != kServiceHandled) return -1;

  OnlineMenuItems items;
  // The first "menu" and every element after it, whatever its name.
  for (const TiXmlElement* element = reply.document.RootElement()->FirstChildElement("menu"); element;
       element = element->NextSiblingElement()) {
    const char* id = ChildText(element, "Id");
    const char* url = ChildText(element, "Url");
    // An entry needs both its key and its address; a missing Name or type does not drop it.
    if (!id || !url) continue;
    OnlineMenuItem item;
    // The Id is converted from the ANSI code page, while Name and Url are read as UTF-8.
    item.Id = text::FromAnsiZ(id);
    item.Name = Utf8Text(ChildText(element, "Name"));
    item.Type = LeadingNumber(ChildText(element, "Type"));
    item.Url = Utf8Text(url);
    item.OpenType = LeadingNumber(ChildText(element, "OpenType"));
    items[item.Id] = item;
  }
  // Posted even when no entry qualified, so the receiver may get an empty map.
  CVTServiceTasks::PostMenuItems(std::move(items));
  return 0;
}
