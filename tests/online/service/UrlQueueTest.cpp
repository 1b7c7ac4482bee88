/*
 * Fixes the limits and hand-over rules of the URL queue, the pool of spare nodes and the node
 * itself, without any server.
 */
#include "online/service/CVTServiceClient.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<UrlNode> Node(const QString& url) {
  auto node = std::make_unique<UrlNode>();
  EXPECT_TRUE(node->SetUrl(url));
  return node;
}

}  // namespace

TEST(UrlQueue, GivesUrlsBackOldestFirstAndRefusesTheTwentyFirst) {
  CVTServiceClient client;
  for (const char* url : {"A", "B", "C"}) {
    auto node = Node(QString::fromLatin1(url));
    ASSERT_EQ(client.m_urlQueue.Push(node), 1);
    // An accepted push takes the node and leaves the caller's pointer null. A refused one, further
    // down, leaves the node with its caller.
    EXPECT_EQ(node, nullptr);
  }
  for (const char* url : {"A", "B", "C"}) EXPECT_EQ(client.m_urlQueue.Pop()->Url(), QString::fromLatin1(url));
  EXPECT_EQ(client.m_urlQueue.Pop(), nullptr);

  for (int i = 0; i < CUrlQueue::kLimit; ++i) {
    auto node = Node(QString::number(i));
    ASSERT_EQ(client.m_urlQueue.Push(node), 1);
  }
  auto refused = Node(QStringLiteral("21st"));
  EXPECT_EQ(client.m_urlQueue.Push(refused), 0);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Url(), "21st");
  EXPECT_EQ(client.m_urlQueue.Count(), CUrlQueue::kLimit);
  EXPECT_EQ(client.m_urlQueue.Pop()->Url(), "0");
}

TEST(UrlNodePool, KeepsTenSpareNodesAndHandsOutTheLastReturned) {
  CUrlNodePool pool;
  std::vector<UrlNode*> returned;
  for (int i = 0; i < CUrlNodePool::kLimit + 1; ++i) {
    auto node = std::make_unique<UrlNode>();
    // These pointers are only compared, never followed, since the node put in beyond the limit is
    // not kept by the pool.
    returned.push_back(node.get());
    pool.Put(std::move(node));
  }
  EXPECT_EQ(pool.Count(), CUrlNodePool::kLimit);
  const auto reused = pool.Get();
  // The last node that still fitted comes out first.
  EXPECT_EQ(reused.get(), returned[CUrlNodePool::kLimit - 1]);
  EXPECT_EQ(pool.Count(), CUrlNodePool::kLimit - 1);
}

TEST(UrlNode, HoldsAtMostTwoHundredFiftyFiveUnits) {
  UrlNode node;
  EXPECT_TRUE(node.SetUrl(QString(255, u'x')));
  EXPECT_EQ(node.Url().size(), 255);
  // A text that is too long is refused whole, and the node keeps its former one.
  EXPECT_FALSE(node.SetUrl(QString(256, u'y')));
  EXPECT_EQ(node.Url(), QString(255, u'x'));
}
