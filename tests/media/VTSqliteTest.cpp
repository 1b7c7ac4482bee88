#include "media/ApostropheEscape.h"
#include "media/LibrarySchema.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "media/VTTransaction.h"
#include "platform/text/AnsiText.h"

#include "common/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class VTSqliteTest : public ::testing::Test {
 protected:
  // The name is joined without a separator, so Path() has to end with one for the file to lie
  // inside the home.
  QString DbPath(const QString& name = QStringLiteral("t.db")) const { return home.Path() + name; }
  ScopedTestHome home;
};

// Reads the first column of the first row. Any other answer of Step, an error included, gives "<no
// row>", so a failing statement shows up as a mismatch and not as an empty value.
QString Scalar(CVTSqlite& db, const QString& sql) {
  CVTStatement st(&db, sql);
  return st.Step() == SQLITE_ROW ? st.Text(0) : QStringLiteral("<no row>");
}

TEST_F(VTSqliteTest, OpenCreatesTheFileInSerializedModeWithDurableJournal) {
  CVTSqlite db(DbPath());
  ASSERT_EQ(db.Open(), SQLITE_OK);
  EXPECT_TRUE(QFile::exists(DbPath()));
  // Only a connection in serialized mode carries its own mutex.
  EXPECT_NE(sqlite3_db_mutex(db.Handle()), nullptr);
  EXPECT_EQ(Scalar(db, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
  EXPECT_EQ(Scalar(db, QStringLiteral("PRAGMA synchronous")), QStringLiteral("2"));  // FULL
}

TEST_F(VTSqliteTest, OpenInAMissingFolderFailsAndEveryStatementFails) {
  CVTSqlite db(home.Path() + QStringLiteral("no/such/folder/t.db"));
  // SQLite creates a missing database file but no missing folders, hence this code.
  EXPECT_EQ(db.Open(), SQLITE_CANTOPEN);
  EXPECT_FALSE(db.IsOpen());
  // The calls after a failed open answer with the same code as the open, so a caller that did not
  // look at Open's result still learns the cause.
  EXPECT_EQ(db.Exec(QStringLiteral("create table t (a)")), SQLITE_CANTOPEN);
  EXPECT_EQ(db.BeginTransaction(), SQLITE_CANTOPEN);
  CVTStatement st(&db, QStringLiteral("select 1"));
  EXPECT_FALSE(st.IsValid());
  EXPECT_EQ(st.Step(), SQLITE_CANTOPEN);
  EXPECT_FALSE(QFile::exists(home.Path() + QStringLiteral("no")));
}

TEST_F(VTSqliteTest, PathIsKeptAsUtf8WithoutLengthLimit) {
  QString folder = home.Path();
  // One name is 60 characters of 3 bytes each, 180 bytes, and with the slash two of them make 362.
  // The path gets long while each single name stays below the usual limit of 255 bytes.
  for (int i = 0; i < 2; ++i) folder += QString(60, u'长') + u'/';  // over 360 bytes
  // Writing this file is what makes the two folders, which Open would not do.
  ASSERT_TRUE(WriteFileBytes(folder + QStringLiteral("x"), "x"));
  CVTSqlite db(folder + QStringLiteral("库.db"));
  EXPECT_EQ(db.Path(), text::ToUtf8(folder + QStringLiteral("库.db")));
  ASSERT_EQ(db.Open(), SQLITE_OK);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("库.db")));
}

TEST_F(VTSqliteTest, TransactionsReportSqlitesAnswer) {
  CVTSqlite db(DbPath());
  ASSERT_EQ(db.Open(), SQLITE_OK);
  EXPECT_EQ(db.CommitTransaction(), SQLITE_ERROR);  // none open
  EXPECT_EQ(db.RollbackTransaction(), SQLITE_ERROR);
  ASSERT_EQ(db.Exec(QStringLiteral("create table t (a)")), SQLITE_OK);
  ASSERT_EQ(db.BeginTransaction(), SQLITE_OK);
  // The refused second begin leaves the first transaction open, so the insert and the rollback
  // below still belong to it.
  EXPECT_EQ(db.BeginTransaction(), SQLITE_ERROR);  // no nesting
  ASSERT_EQ(db.Exec(QStringLiteral("insert into t values (1)")), SQLITE_OK);
  EXPECT_EQ(db.RollbackTransaction(), SQLITE_OK);
  // The table was created before the transaction began, so the rollback takes the row and leaves
  // the table to be counted.
  EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from t")), QStringLiteral("0"));
  ASSERT_EQ(db.BeginTransaction(), SQLITE_OK);
  ASSERT_EQ(db.Exec(QStringLiteral("insert into t values (1)")), SQLITE_OK);
  EXPECT_EQ(db.CommitTransaction(), SQLITE_OK);
  EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from t")), QStringLiteral("1"));
}

TEST_F(VTSqliteTest, TransactionGuardCommitsWholeOrRollsBack) {
  CVTSqlite db(DbPath());
  ASSERT_EQ(db.Open(), SQLITE_OK);
  ASSERT_EQ(db.Exec(QStringLiteral("create table t (a)")), SQLITE_OK);
  {
    // The guard that begins the transaction owns its end. Row 2, inserted under the inner guard,
    // therefore shares the fate of row 1, although inner.Commit() reports success.
    CVTTransaction outer(&db);
    ASSERT_EQ(outer.Began(), SQLITE_OK);
    db.Exec(QStringLiteral("insert into t values (1)"));
    {
      CVTTransaction inner(&db);  // joins; its end neither commits nor rolls back
      EXPECT_EQ(inner.Began(), SQLITE_OK);
      db.Exec(QStringLiteral("insert into t values (2)"));
      EXPECT_EQ(inner.Commit(), SQLITE_OK);
      EXPECT_TRUE(db.InTransaction());
    }
    EXPECT_TRUE(db.InTransaction());
  }  // never committed: both rows go
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from t")), QStringLiteral("0"));
  {
    CVTTransaction tx(&db);
    db.Exec(QStringLiteral("insert into t values (3)"));
    EXPECT_EQ(tx.Commit(), SQLITE_OK);
  }
  // The count is 1 and not 3: just the row of the committed guard is there.
  EXPECT_EQ(Scalar(db, QStringLiteral("select count(*) from t")), QStringLiteral("1"));
  // A guard without a connection can be made and asked, and reports failure from both calls. Which
  // code it gives is left open here.
  CVTTransaction none(nullptr);
  EXPECT_NE(none.Began(), SQLITE_OK);
  EXPECT_NE(none.Commit(), SQLITE_OK);
}

TEST_F(VTSqliteTest, BoundTextIsStoredAsAnsiBytesAndReadBack) {
  CVTSqlite db(DbPath());
  ASSERT_EQ(db.Open(), SQLITE_OK);
  ASSERT_EQ(db.Exec(QStringLiteral("create table t (s, n)")), SQLITE_OK);
  // Apostrophes and quotes in bound values cannot change the statement; characters beyond
  // code page 936 survive because its bytes are handled as GB18030.
  const QString title = QStringLiteral("林远's \"晴天\"; drop table t; -- €😀");
  {
    CVTStatement ins(&db, QStringLiteral("insert into t values (?, ?)"));
    // Bind returns the statement, so calls can be chained. Parameters count from 1, the columns
    // read by Text and Int from 0.
    ins.Bind(1, title).Bind(2, -7);
    ASSERT_EQ(ins.Run(), SQLITE_OK);
  }
  // hex() shows the stored bytes without any decoding on the way back. It writes capital digits,
  // while toHex() writes small ones, hence toUpper().
  EXPECT_EQ(Scalar(db, QStringLiteral("select hex(s) from t")),
            QString::fromLatin1(text::ToAnsi(title).toHex().toUpper()));
  // The title is bound again for the comparison, so the row is found only if a bound value is
  // encoded the same way in a condition as in an insert.
  CVTStatement sel(&db, QStringLiteral("select s, n from t where s = ?"));
  sel.Bind(1, title);
  ASSERT_EQ(sel.Step(), SQLITE_ROW);
  EXPECT_EQ(sel.Text(0), title);
  EXPECT_EQ(sel.Int(1), -7);
  EXPECT_EQ(sel.Step(), SQLITE_DONE);
}

TEST_F(VTSqliteTest, NullColumnsReadAsEmptyTextAndZero) {
  CVTSqlite db(DbPath());
  ASSERT_EQ(db.Open(), SQLITE_OK);
  CVTStatement sel(&db, QStringLiteral("select NULL, NULL"));
  ASSERT_EQ(sel.Step(), SQLITE_ROW);
  EXPECT_TRUE(sel.IsNull(0));
  // QString compares a null string and an empty one as equal, so a caller that must tell NULL from
  // an empty text has to ask IsNull.
  EXPECT_EQ(sel.Text(0), QString());
  EXPECT_EQ(sel.Int(1), 0);
}

TEST_F(VTSqliteTest, SchemaCreatesTheExactTables) {
  CVTSqlite db(DbPath());
  ASSERT_EQ(db.Open(), SQLITE_OK);
  const QStringList all = schema::MusicOptTables() + schema::AllMusicTables() + schema::TempMusicTables() +
                          schema::TreeTables() + schema::LyricTables();
  for (const QString& statement : all) ASSERT_EQ(db.Exec(statement), SQLITE_OK) << qPrintable(statement);
  for (const QString& statement : all) EXPECT_EQ(db.Exec(statement), SQLITE_OK);  // IF NOT EXISTS
  // SQLite keeps the text of a CREATE statement without its IF NOT EXISTS and otherwise as written
  // after the table's name, so even the blank before the bracket counts in these two comparisons.
  EXPECT_EQ(Scalar(db, QStringLiteral("select sql from sqlite_master where name='TreeList'")),
            QStringLiteral("CREATE TABLE TreeList (Key nvchar(40) not NULL, Gid nvchar(128))"));
  EXPECT_EQ(Scalar(db, QStringLiteral("select sql from sqlite_master where name='Lyrics'")),
            QStringLiteral("CREATE TABLE Lyrics(Gid nvchar(40) primary key not NULL, Lrc nvchar(8192))"));
  // Column order, declared types and the one key of the song tables.
  CVTStatement info(&db, QStringLiteral("select name, type, pk from pragma_table_info('TempMusic')"));
  QStringList names, types;
  while (info.Step() == SQLITE_ROW) {
    names << info.Text(0);
    types << info.Text(1);
    // pk is the column's place in the primary key, counted from 1, and 0 for a column outside it.
    // This asks for a key made of Gid alone.
    EXPECT_EQ(info.Int(2), info.Text(0) == u"Gid" ? 1 : 0);
  }
  EXPECT_EQ(names, schema::SongColumns());
  // A wrong count has to end the test here, because at() below needs a valid index.
  ASSERT_EQ(types.size(), 49);
  EXPECT_EQ(types.at(schema::colAddTime), QStringLiteral("timestamp"));
  // The type is compared as it is spelled. It contains "int", which is enough for SQLite to give
  // the column integer affinity.
  EXPECT_EQ(types.at(schema::colState), QStringLiteral("interger"));
  EXPECT_EQ(types.at(schema::colLSrc), QStringLiteral("nvchar(260)"));
  EXPECT_EQ(names.size(), 49);
  EXPECT_EQ(names.at(schema::colSong), QStringLiteral("Song"));
  EXPECT_EQ(names.at(schema::colLrcFile), QStringLiteral("LrcFile"));
  // The one index made beside the keys: a song stands in a list once.
  EXPECT_EQ(Scalar(db, QStringLiteral("select group_concat(sql) from sqlite_master where type='index' and sql is not null")),
            QStringLiteral("CREATE UNIQUE INDEX TreeListEntry on TreeList (Key, Gid)"));
}

TEST(ApostropheEscapeTest, EscapesEveryApostropheAndUnescapesTheMarker) {
  // Each apostrophe becomes three characters, so this title grows from 13 to 17.
  EXPECT_EQ(EscapeApostrophes(QStringLiteral("Rock 'n' Roll")), QStringLiteral("Rock ^`^n^`^ Roll"));
  EXPECT_EQ(UnescapeApostrophes(QStringLiteral("Rock ^`^n^`^ Roll")), QStringLiteral("Rock 'n' Roll"));
  // A title that itself holds the marker comes back with an apostrophe in its place.
  EXPECT_EQ(UnescapeApostrophes(EscapeApostrophes(QStringLiteral("a^`^b"))), QStringLiteral("a'b"));
  // Two of the marker's three characters are no marker and stay as they are.
  EXPECT_EQ(UnescapeApostrophes(QStringLiteral("^`")), QStringLiteral("^`"));
}

}  // namespace
