/*
 * Checks that IsConnected() tells a listening server from a stopped one and turns down addresses
 * without a host.
 */
#include "online/http/CVTCINet.h"
#include "StandinServer.h"

#include <gtest/gtest.h>

TEST(Reachability, ConnectsToTheServerOfTheAddress) {
  standin::StandinServer server;
  ASSERT_GT(server.Start(), 0);
  const QString url = QString::fromStdString(server.MethodUrl());
  CVTCINet net;
  EXPECT_EQ(net.IsConnected(QString()), 0);
  EXPECT_EQ(net.IsConnected(QStringLiteral("http:///metadata/enter.do")), 0);
  EXPECT_NE(net.IsConnected(url), 0);
  // Only a connection is made: nothing is requested.
  EXPECT_TRUE(server.Requests().empty());

  server.Stop();
  // The same address worked above, so only the stopped server explains the 0.
  EXPECT_EQ(net.IsConnected(url), 0);
}
