/*
 * Tests CVTServiceClient::PostRequest, which posts a prefix followed by an optional XML document
 * and copies the answer into the caller's buffer. It returns 1 on success and 0 otherwise, and the
 * length pointer may be null. The cases follow the body on its way out, the small change made to
 * UTF-8 replies on the way in, and what the caller's buffer and length hold when nothing was
 * received.
 */
#include "ServiceTestEnv.h"

#include "online/http/CVTCINet.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceDocuments.h"

#include <cstring>

namespace {

using PostRequestTest = ServiceTest;

}  // namespace

TEST_F(PostRequestTest, DocumentTravelsAsPercentEncodedUtf8AndKeepsItsGbkDeclaration) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("addmessage", root);
  AddField(root, "title", QStringLiteral("中文"));
  CVTCINet net;
  char reply[1024] = {};
  int length = -1;
  // The document is moved into the call, so root must not be used after this.
  ASSERT_EQ(CVTServiceClient::PostRequest(net, MethodUrl(), std::move(request), QStringLiteral("m=addmessage&value="),
                                          reply, sizeof reply, &length),
            1);
  EXPECT_EQ(length, static_cast<int>(std::strlen(reply)));

  const auto requests = m_server.RequestsFor("addmessage");
  ASSERT_EQ(requests.size(), 1u);
  const std::string& body = requests[0].body;
  // The prefix goes out as it is; only the document is encoded, "<?xml " becoming "%3C%3Fxml%20".
  ASSERT_EQ(body.rfind("m=addmessage&value=%3C%3Fxml%20", 0), 0u) << body;
  // The title is sent as UTF-8 bytes, three for each character, although the document still
  // declares GBK.
  EXPECT_NE(body.find("%3E%E4%B8%AD%E6%96%87%3C"), std::string::npos) << body;
  EXPECT_EQ(requests[0].Field("value"),
            "<?xml version=\"1.0\" encoding=\"GBK\" ?>\n"
            "<o>\n"
            "    <method type=\"string\">addmessage</method>\n"
            "    <title type=\"string\">\xE4\xB8\xAD\xE6\x96\x87</title>\n"
            "</o>\n");
}

TEST_F(PostRequestTest, WithoutDocumentTheBodyIsThePrefix) {
  CVTCINet net;
  char reply[1024] = {};
  ASSERT_EQ(CVTServiceClient::PostRequest(net, MethodUrl(), nullptr, QStringLiteral("m=getmenu&r=null"), reply,
                                          sizeof reply, nullptr),
            1);
  const auto requests = m_server.RequestsFor("getmenu");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, "m=getmenu&r=null");
}

TEST_F(PostRequestTest, UtfEightRepliesHaveTheGapAfterTheirDeclarationBlanked) {
  struct Case {
    const char* reply;
    const char* received;
  };
  // CR and LF are each replaced by a blank, so the reply keeps its length. The encoding name
  // matches in either case; a GBK reply and one without a declaration stay as they are.
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<o/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>  <o/>"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<o/>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>  <o/>"},
      {"<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<o/>", "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<o/>"},
      {"<o>\r\n<a/></o>", "<o>\r\n<a/></o>"},
      // Only the declaration names the encoding.
      {"<o>text</o><!-- encoding=\"utf-8\" -->", "<o>text</o><!-- encoding=\"utf-8\" -->"},
  };
  for (const Case& c : cases) {
    m_server.SetMethodReply("start", standin::Reply::Xml(c.reply));
    CVTCINet net;
    char reply[1024] = {};
    ASSERT_EQ(CVTServiceClient::PostRequest(net, MethodUrl(), nullptr, QStringLiteral("m=start"), reply, sizeof reply,
                                            nullptr),
              1);
    EXPECT_STREQ(reply, c.received);
  }
}

TEST_F(PostRequestTest, ExitingSendsNothing) {
  CVTServiceHost::SetExiting(true);
  TiXmlElement* root = nullptr;
  CVTCINet net;
  char reply[16] = {};
  int length = -1;
  EXPECT_EQ(CVTServiceClient::PostRequest(net, MethodUrl(), NewMethodDocument("start", root), QStringLiteral("m=start&value="),
                                          reply, sizeof reply, &length),
            0);
  // When exiting, the call returns before it touches the length; a post that fails sets it to 0,
  // as the next test shows.
  EXPECT_EQ(length, -1);
  CVTServiceHost::SetExiting(false);
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(PostRequestTest, FailedPostLeavesTheReplyUntouched) {
  m_server.SetFault("start", standin::Fault::Status(500));
  CVTCINet net;
  char reply[16];
  // A known filling shows whether any byte was written. The buffer has no terminating zero, so it
  // is compared by its size below.
  std::memset(reply, 'Z', sizeof reply);
  int length = -1;
  EXPECT_EQ(CVTServiceClient::PostRequest(net, MethodUrl(), nullptr, QStringLiteral("m=start"), reply, sizeof reply, &length),
            0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(std::string(reply, sizeof reply), std::string(sizeof reply, 'Z'));
}
