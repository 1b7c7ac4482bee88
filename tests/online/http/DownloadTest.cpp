/*
 * Runs CVTCINet::DownLoad and CVTCINet::SaveToFile for real and compares the return value, the
 * byte count and the file on disk, since each of them can be right while another is wrong. A
 * DownloadTest case first sets files, faults or endpoints on the local server, then downloads to
 * one target path and reads that path back. Failures are also looked up in the trace file, because
 * some must leave a line there and others must not.
 */
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "online/http/CVTCINet.h"
#include "online/http/HttpLimits.h"
#include "StandinServer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class DownloadTest : public ::testing::Test {
 protected:
  // gtest skips the test body after a fatal failure here, so no test runs against a server without
  // a port.
  void SetUp() override { ASSERT_GT(m_server.Start(), 0); }
  // The limits are set through a free function, not on a client, so a limit of 4096 bytes would
  // otherwise reach the tests that follow. This runs after failed tests too.
  void TearDown() override { SetHttpLimits(HttpLimits()); }

  QString Url(const std::string& path) const { return QString::fromStdString(m_server.BaseUrl() + path); }
  QString Target() const { return m_home.Path() + QStringLiteral("cover.bmp"); }
  static QString Trace() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

  ScopedTestHome m_home;
  standin::StandinServer m_server;
};

// The values run 3, 10, 17 and so on, and repeat only after 256 bytes, so lost or shifted pieces
// show up in a comparison. Index 219 gives 1536, a zero byte, which would cut short any code that
// handles the body as a C string.
std::string Bytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

}  // namespace

TEST_F(DownloadTest, WholeRepliesAreWrittenAndCounted) {
  struct Case {
    const char* name;
    size_t size;
    standin::Fault fault;
    // False for bodies under SaveToFile's minimum size: the download still returns 1 and reports
    // its count, but leaves no file.
    bool fileWritten;
  };
  const Case cases[] = {
      {"with Content-Length", 2000, {}, true},
      {"chunked, without Content-Length", 2000, standin::Fault::Chunked(), true},
      {"five bytes", 5, {}, false},
      {"empty", 0, {}, false},
  };
  for (const Case& c : cases) {
    // Without this the file of the 2000-byte cases would still be there when the five-byte case
    // expects none.
    QFile::remove(Target());
    const std::string body = Bytes(c.size);
    m_server.SetFile("/cover/a.bmp", body, "image/bmp");
    m_server.SetFault("/cover/a.bmp", c.fault);
    // Starts at -1 so that the empty body proves the count is really set to 0.
    int count = -1;
    CVTCINet net;
    EXPECT_EQ(net.DownLoad(Url("/cover/a.bmp"), Target(), count), 1) << c.name;
    EXPECT_EQ(count, static_cast<int>(c.size)) << c.name;
    EXPECT_EQ(QFile::exists(Target()), c.fileWritten) << c.name;
    if (c.fileWritten) {
      EXPECT_EQ(ReadFileBytes(Target()).toStdString(), body) << c.name;
    }
  }
}

TEST_F(DownloadTest, StatusOutsideTwoHundredsFailsSilently) {
  for (const int status : {304, 404, 500}) {
    m_server.SetFault("/cover/a.bmp", standin::Fault::Status(status));
    int count = -7;
    CVTCINet net;
    EXPECT_EQ(net.DownLoad(Url("/cover/a.bmp"), Target(), count), 0) << status;
    // The count is an output of successful downloads only; a refused status leaves the caller's
    // value as it was.
    EXPECT_EQ(count, -7) << status;
    EXPECT_FALSE(QFile::exists(Target())) << status;
  }
  EXPECT_FALSE(Trace().contains(QStringLiteral("DownLoad")));
}

TEST_F(DownloadTest, BrokenOrOversizedBodiesAreRefusedAndTheOldFileStays) {
  HttpLimits limits;
  // Lies between the sizes below: 5000 is over it, while 3000 announced with 2000 sent stays under
  // it, so that case can fail only for its missing bytes.
  limits.maxDownloadBytes = 4096;
  SetHttpLimits(limits);
  struct Case {
    const char* name;
    size_t size;
    standin::Fault fault;
  };
  const Case cases[] = {
      // Allocating what is announced would need a terabyte.
      {"announced terabyte", 100, standin::Fault::Announced(1LL << 40)},
      {"announced above the limit", 100, standin::Fault::Announced(5000)},
      {"body cut short", 2000, standin::Fault::Announced(3000)},
      {"chunked body above the limit", 5000, standin::Fault::Chunked()},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so damage done by one case cannot pass for the result of
    // another.
    ASSERT_TRUE(WriteFileBytes(Target(), "previous picture"));
    m_server.SetFile("/cover/a.bmp", Bytes(c.size), "image/bmp");
    m_server.SetFault("/cover/a.bmp", c.fault);
    int count = -1;
    CVTCINet net;
    EXPECT_EQ(net.DownLoad(Url("/cover/a.bmp"), Target(), count), 0) << c.name;
    EXPECT_EQ(ReadFileBytes(Target()), "previous picture") << c.name;
  }
  EXPECT_TRUE(Trace().contains(QStringLiteral("CVTCINet::DownLoad() InternetReadFile Error: 0x")));
}

TEST_F(DownloadTest, RedirectsAreFollowedOnlyOverHttp) {
  const std::string body = Bytes(300);
  m_server.SetFile("/cover/real.bmp", body, "image/bmp");
  m_server.AddEndpoint("/cover/moved.bmp", [this](const standin::RecordedRequest&) {
    return standin::Reply::Redirect(m_server.BaseUrl() + "/cover/real.bmp");
  });
  // A client that followed this would copy a local file to the target and report success.
  m_server.AddEndpoint("/cover/local.bmp", [](const standin::RecordedRequest&) {
    return standin::Reply::Redirect("file:///etc/hostname");
  });
  CVTCINet net;
  int count = 0;
  EXPECT_EQ(net.DownLoad(Url("/cover/moved.bmp"), Target(), count), 1);
  EXPECT_EQ(ReadFileBytes(Target()).toStdString(), body);

  // The first download left a file here that would hide the outcome of the second.
  QFile::remove(Target());
  EXPECT_EQ(net.DownLoad(Url("/cover/local.bmp"), Target(), count), 0);
  EXPECT_FALSE(QFile::exists(Target()));
}

TEST_F(DownloadTest, EmptyAddressOrPathOrNoServerFails) {
  CVTCINet net;
  int count = -3;
  EXPECT_EQ(net.DownLoad(QString(), Target(), count), 0);
  EXPECT_EQ(net.DownLoad(Url("/cover/cover.bmp"), QString(), count), 0);
  // Covers both calls above: missing arguments are turned down before the count is touched.
  EXPECT_EQ(count, -3);
  // Taken while the server runs, so it names a port that was just open and now refuses.
  const QString url = Url("/cover/cover.bmp");
  m_server.Stop();
  EXPECT_EQ(net.DownLoad(url, Target(), count), 0);
  EXPECT_FALSE(QFile::exists(Target()));
  EXPECT_TRUE(Trace().contains(QStringLiteral("CVTCINet::DownLoad() HttpSendRequest Error: 0x")));
}

TEST(SaveToFile, WritesTenBytesOrMoreWhole) {
  ScopedTestHome home;
  const QString path = home.Path() + QStringLiteral("out.bin");
  const std::string nine(9, 'n');
  EXPECT_EQ(CVTCINet::SaveToFile(path, nine.data(), 9), 0);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(CVTCINet::SaveToFile(QString(), nine.data(), 9), 0);
  // A length of 100 passes the size check, so only the null pointer can give 0 here.
  EXPECT_EQ(CVTCINet::SaveToFile(path, nullptr, 100), 0);

  const std::string many = Bytes(2500);
  EXPECT_EQ(CVTCINet::SaveToFile(path, many.data(), 2500), 2500);
  EXPECT_EQ(ReadFileBytes(path).toStdString(), many);
  // Twelve bytes over a file of 2500 must cut it down; otherwise 2488 old bytes would follow the
  // new ones.
  const std::string fewer = Bytes(12);
  EXPECT_EQ(CVTCINet::SaveToFile(path, fewer.data(), 12), 12);
  EXPECT_EQ(ReadFileBytes(path).toStdString(), fewer);

  // Parent folders are not created; the write fails with 0 instead.
  EXPECT_EQ(CVTCINet::SaveToFile(home.Path() + QStringLiteral("missing/folder/x.bin"), many.data(), 2500), 0);
}
