// The rows of a table with a zeroed page, read past it: every row of the other pages, in rowid
// order, however far apart the rowids stand.

#include "media/ReadableRows.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"

#include "common/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 400;
constexpr int kPageSize = 4096;

struct Layout {
  const char* name;
  qint64 rowidStep;  // rowids 1, 1 + step, 1 + 2 * step, ...
  bool longRow;      // one row in the middle whose text runs over pages of its own
};

constexpr Layout kLayouts[] = {{"dense", 1, false},
                               {"far apart", 1000000007LL, false},
                               {"with a long row", 1, true},
                               {"far apart with a long row", 998244353LL, true}};

class ReadableRowsTest : public ::testing::Test {
 protected:
  // A new file of the layout's rows.
  void Make(const Layout& layout) {
    m_layout = layout;
    QFile::remove(m_path);
    CVTSqlite db(m_path);
    ASSERT_EQ(db.OpenToMake(), SQLITE_OK);
    ASSERT_EQ(db.Exec(QStringLiteral("create table T (Value text)")), SQLITE_OK);
    ASSERT_EQ(db.BeginTransaction(), SQLITE_OK);
    CVTStatement insert(&db, QStringLiteral("insert into T (rowid, Value) values (?, ?)"));
    for (int i = 0; i < kRows; ++i) {
      insert.Reset();
      const bool overflowing = m_layout.longRow && i == kRows / 2;
      ASSERT_EQ(insert.BindInt64(1, RowidOf(i)).Bind(2, Expected(i, overflowing)).Run(), SQLITE_OK);
    }
    ASSERT_EQ(db.CommitTransaction(), SQLITE_OK);
  }
  qint64 RowidOf(int i) const { return 1 + i * m_layout.rowidStep; }
  static QString Expected(int i, bool overflowing) {
    return QStringLiteral("row %1 ").arg(i) + QString(overflowing ? 3 * kPageSize : 40, u'x');
  }
  // The pages of T of a kind ("leaf", "overflow"), and how many rows each holds.
  QList<QPair<qint64, int>> PagesOf(const char* kind) {
    CVTSqlite db(m_path);
    db.OpenForReading();
    QList<QPair<qint64, int>> pages;
    CVTStatement select(&db, QStringLiteral("select pageno, ncell from dbstat where name = 'T' and pagetype = ? order by pageno"));
    select.Bind(1, QString::fromLatin1(kind));
    while (select.Step() == SQLITE_ROW) pages.append({select.Int64(0), select.Int(1)});
    return pages;
  }
  void Zero(qint64 page) {
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * kPageSize));
    ASSERT_EQ(file.write(QByteArray(kPageSize, '\0')), kPageSize);
  }
  // The rows read, as (rowid, value).
  QList<QPair<qint64, QString>> Read() {
    CVTSqlite db(m_path);
    EXPECT_EQ(db.OpenForReading(), SQLITE_OK);
    QList<QPair<qint64, QString>> rows;
    const qint64 count = ReadReadableRows(db, QStringLiteral("T"), QStringLiteral("Value"), [&](const CVTStatement& row) {
      rows.append({row.Int64(0), row.Text(1)});
    });
    EXPECT_EQ(count, rows.size());
    return rows;
  }
  // Every row read is the one stored under its rowid, in rowid order.
  void ExpectStoredRows(const QList<QPair<qint64, QString>>& rows) {
    for (qsizetype n = 0; n < rows.size(); ++n) {
      const qint64 step = m_layout.rowidStep;
      ASSERT_EQ((rows[n].first - 1) % step, 0);
      const int i = static_cast<int>((rows[n].first - 1) / step);
      EXPECT_EQ(rows[n].second, Expected(i, m_layout.longRow && i == kRows / 2));
      if (n > 0) {
        EXPECT_LT(rows[n - 1].first, rows[n].first);
      }
    }
  }

  ScopedTestHome m_home;
  QString m_path = m_home.Path() + QStringLiteral("t.db");
  Layout m_layout{};
};

TEST_F(ReadableRowsTest, AZeroedLeafCostsOnlyItsRowsWhereverItStands) {
  for (const Layout& layout : kLayouts) {
    for (const int place : {0, 1, 2}) {  // the first leaf, one in the middle, the last
      SCOPED_TRACE(layout.name);
      SCOPED_TRACE(place);
      Make(layout);
      const QList<QPair<qint64, int>> leaves = PagesOf("leaf");
      ASSERT_GE(leaves.size(), 4);
      const QPair<qint64, int> zeroed = leaves[place * (leaves.size() - 1) / 2];
      Zero(zeroed.first);
      const QList<QPair<qint64, QString>> rows = Read();
      EXPECT_EQ(rows.size(), kRows - zeroed.second);
      ExpectStoredRows(rows);
    }
  }
}

TEST_F(ReadableRowsTest, ARowWhosePagesOfItsOwnAreZeroedIsTheOnlyOneLeftOut) {
  for (const Layout& layout : kLayouts) {
    if (!layout.longRow) continue;
    SCOPED_TRACE(layout.name);
    Make(layout);
    const QList<QPair<qint64, int>> overflow = PagesOf("overflow");
    ASSERT_FALSE(overflow.isEmpty());
    Zero(overflow.first().first);
    const QList<QPair<qint64, QString>> rows = Read();
    EXPECT_EQ(rows.size(), kRows - 1);
    ExpectStoredRows(rows);
    for (const auto& row : rows) EXPECT_NE(row.first, RowidOf(kRows / 2));
  }
}

}  // namespace
