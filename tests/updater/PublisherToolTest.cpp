/*
 * Runs the publisher's command line tool as a separate process and feeds its results to the real
 * update engine. The fixture plays the publisher: it makes a key pair, names the public key in the
 * installation's Info.ini, and writes an update list with its files. Tests then sign in that
 * folder, publish it on the local server and let the engine download from there. Signing has to
 * come before publishing, because the signature files are served like the others. The last test
 * needs no tool and checks the list's summary alone.
 */
#include "UpdateTestSite.h"
#include "core/UpdateListReader.h"
#include "updater/FolderArchive.h"
#include "updater/UpdateEngine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
  // Stays -1 when the tool does not start, does not finish in time or crashes, so neither an
  // expected 0 nor an expected 1 can match by accident.
  int exitCode = -1;
  QString output;
  QString errors;
};

ToolRun RunUpdatesign(const QStringList& arguments, const QString& folder) {
  QProcess tool;
  // Lets the tests pass bare file names, which the tool resolves in the publisher's folder.
  tool.setWorkingDirectory(folder);
  tool.start(QStringLiteral(UPDATESIGN), arguments);
  ToolRun run;
  if (!tool.waitForFinished(60000)) return run;
  // After a crash the process's exit code means nothing, so it is replaced by -1.
  run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  run.output = QString::fromUtf8(tool.readAllStandardOutput());
  run.errors = QString::fromUtf8(tool.readAllStandardError());
  return run;
}

class PublisherToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_publisher.isValid());
    // The publisher's first step: a key pair, the public half named by the installation.
    const ToolRun keygen = RunUpdatesign({QStringLiteral("keygen"), Secret(), Public()}, m_publisher.path());
    ASSERT_EQ(keygen.exitCode, 0) << qPrintable(keygen.errors);
    m_publicHex = ReadFileBytes(Public()).trimmed();
    // 64 hex digits are 32 bytes. The check comes before the key goes into Info.ini, so a bad key
    // file fails here and not later as a refused signature.
    ASSERT_EQ(m_publicHex.size(), 64);
    // Replaces the site's Info.ini, so the engine checks signatures against the key made for this
    // test.
    ASSERT_TRUE(WriteFileBytes(m_site.Path(QStringLiteral("Info.ini")),
                               "[info]\r\nversion=1.0\r\nUpdateKey=" + m_publicHex + "\r\n"));

    QTemporaryDir skin;
    WriteFileBytes(skin.filePath(QStringLiteral("blue.png")), "blue");
    QByteArray archive;
    ASSERT_TRUE(CFolderArchive::Pack(skin.path(), archive));
    ASSERT_TRUE(WriteFileBytes(File("blue.pack"), archive));
    ASSERT_TRUE(WriteFileBytes(File("whatsnew.txt"), "news"));
    const QByteArray base = QByteArray::fromStdString(m_site.Server().BaseUrl()) + "/pub/";
    // The sizes must equal the real byte counts: "news" has 4, and the pack's size is taken from
    // the archive just built. The address of blue.pack carries a query, which is not part of the
    // file's name. The third entry has no address and size 0, so there is no file to sign or
    // download for it.
    ASSERT_TRUE(WriteFileBytes(File("Update.txt"), "[update]=2.1\r\nversion=2.1\r\ncount=3\r\n"
                                                   "[1]\r\ntype=0\r\nname=whatsnew.txt\r\nurl=" + base +
                                                       "whatsnew.txt\r\nfolder=\r\nsize=4\r\n"
                                                       "[2]\r\ntype=2\r\nname=blue.pack\r\nurl=" + base +
                                                       "blue.pack?rev=2\r\nfolder=skin\\blue\r\nsize=" +
                                                       QByteArray::number(archive.size()) + "\r\n"
                                                       "[3]\r\ntype=3\r\nname=old.dll\r\nurl=\r\nfolder=\r\nsize=0\r\n"));
  }
  QString Secret() const { return m_publisher.filePath(QStringLiteral("secret.key")); }
  QString Public() const { return m_publisher.filePath(QStringLiteral("public.key")); }
  QString File(const char* name) const { return m_publisher.filePath(QString::fromLatin1(name)); }
  // QDir sorts by name without regard to case unless told otherwise, so blue.pack.sig comes before
  // Update.txt.sig in the comparisons.
  QStringList Signatures() const { return QDir(m_publisher.path()).entryList({QStringLiteral("*.sig")}, QDir::Files); }
  // Puts every file of the publisher's folder on the server under "/pub/".
  void Publish() {
    for (const QString& name : QDir(m_publisher.path()).entryList(QDir::Files)) {
      // Takes the files as they are at this moment; whatever is signed or changed later has to be
      // set on the server again.
      m_site.Server().SetFile("/pub/" + name.toStdString(), ReadFileBytes(m_publisher.filePath(name)).toStdString());
    }
  }

  UpdateTestSite m_site;
  QTemporaryDir m_publisher;
  QByteArray m_publicHex;
};

}  // namespace

TEST_F(PublisherToolTest, TheListAndItsFilesSignedInOneStepAreTakenByTheUpdater) {
  // The second step names the list among its files, in any order.
  const ToolRun sign = RunUpdatesign({QStringLiteral("sign"), QStringLiteral("--key-file"), Secret(),
                                      QStringLiteral("whatsnew.txt"), QStringLiteral("Update.txt"),
                                      QStringLiteral("blue.pack")},
                                     m_publisher.path());
  ASSERT_EQ(sign.exitCode, 0) << qPrintable(sign.errors);
  EXPECT_EQ(Signatures(), (QStringList {QStringLiteral("blue.pack.sig"), QStringLiteral("Update.txt.sig"),
                                        QStringLiteral("whatsnew.txt.sig")}));
  // Checks with the public key alone, as an installation would, before the engine takes part.
  const ToolRun verify = RunUpdatesign({QStringLiteral("verify"), QString::fromLatin1(m_publicHex),
                                        QStringLiteral("Update.txt"), QStringLiteral("whatsnew.txt"),
                                        QStringLiteral("blue.pack")},
                                       m_publisher.path());
  EXPECT_EQ(verify.exitCode, 0) << qPrintable(verify.output + verify.errors);

  Publish();
  ScriptedPrompt prompt;
  CUpdateEngine engine(prompt);
  engine.SetListUrl(QString::fromStdString(m_site.Server().BaseUrl()) + QStringLiteral("/pub/Update.txt"));
  // The list has to be downloaded before it can be parsed, and parsed before DownloadAll knows its
  // entries. The prompt's questions are printed on failure, since they tell what went wrong.
  ASSERT_EQ(engine.DownloadUpdateList(), 1) << qPrintable(prompt.Asked().join(u'|'));
  ASSERT_EQ(engine.ParseUpdateList(), 1);
  EXPECT_EQ(engine.DownloadAll(), 1) << qPrintable(prompt.Asked().join(u'|'));
  // A download gets its entry's number as a suffix: blue.pack is entry 2 and whatsnew.txt entry 1.
  // Entry 3 leaves no file.
  EXPECT_EQ(m_site.Downloads(), (QStringList {QStringLiteral("Update.txt"), QStringLiteral("blue.pack.2"),
                                              QStringLiteral("whatsnew.txt.1")}));

  // Signed for their places: the two files traded on the server are refused.
  m_site.Server().SetFile("/pub/whatsnew.txt", ReadFileBytes(File("blue.pack")).toStdString());
  // The signature moves together with its bytes, so the refusal does not come from a signature
  // file that is missing or belongs to other content.
  m_site.Server().SetFile("/pub/whatsnew.txt.sig", ReadFileBytes(File("blue.pack.sig")).toStdString());
  EXPECT_EQ(engine.DownloadAll(), 0);
}

TEST_F(PublisherToolTest, FilesThatDoNotFitTheListAreRefusedAndNothingIsSigned) {
  ASSERT_TRUE(WriteFileBytes(File("other.txt"), "other"));
  // An exact copy under another name, so both files read as lists and the tool cannot tell which
  // one is meant.
  ASSERT_TRUE(WriteFileBytes(File("Update2.txt"), ReadFileBytes(File("Update.txt"))));
  const QByteArray list = ReadFileBytes(File("Update.txt"));
  // Gives a version of ten parts and 20 characters. The files still fit the entries, so the
  // version is the one thing wrong.
  ASSERT_TRUE(WriteFileBytes(File("Long.txt"), QByteArray(list).replace("version=2.1", "version=2.1.0.0.0.0.0.0.0.10")));
  // replace changes each match, so the pack's size must not begin with 4. It is 22: one file
  // record of 1 + 4 + 8 + 4 + 4 bytes and the closing byte. Only the entry of whatsnew.txt
  // changes.
  ASSERT_TRUE(WriteFileBytes(File("Short.txt"), QByteArray(list).replace("size=4", "size=3")));
  const struct {
    const char* name;
    QStringList files;
    const char* says;
  } cases[] = {
      {"no list", {QStringLiteral("whatsnew.txt"), QStringLiteral("blue.pack")}, "none of the files is an update list"},
      {"two lists", {QStringLiteral("Update.txt"), QStringLiteral("Update2.txt")}, "both read as update lists"},
      {"a file of no entry",
       {QStringLiteral("Update.txt"), QStringLiteral("whatsnew.txt"), QStringLiteral("blue.pack"),
        QStringLiteral("other.txt")},
       "other.txt is the download of no entry"},
      {"an entry without its file", {QStringLiteral("Update.txt"), QStringLiteral("whatsnew.txt")},
       "no file given for the entry blue.pack"},
      {"a file longer than its entry's size", {QStringLiteral("Short.txt"), QStringLiteral("whatsnew.txt"),
       QStringLiteral("blue.pack")}, "whatsnew.txt has 4 bytes, but the list gives its entry the size 3"},
      {"a version the updater refuses",
       {QStringLiteral("Long.txt"), QStringLiteral("whatsnew.txt"), QStringLiteral("blue.pack")},
       "is not one the updater takes"},
  };
  for (const auto& c : cases) {
    const ToolRun sign =
        RunUpdatesign(QStringList {QStringLiteral("sign"), QStringLiteral("--key-file"), Secret()} + c.files,
                      m_publisher.path());
    // The tool's own refusal, as distinct from the -1 of a run that crashed or hung.
    EXPECT_EQ(sign.exitCode, 1) << c.name;
    EXPECT_TRUE(sign.errors.contains(QString::fromLatin1(c.says))) << c.name << ": " << qPrintable(sign.errors);
    // Not even the files that do fit may be signed, so the whole set has to be checked before the
    // first signature is written. It also leaves the folder clean for the next case.
    EXPECT_TRUE(Signatures().isEmpty()) << c.name;
  }
}

TEST_F(PublisherToolTest, ARequiredUpdateIsMarkedInsideTheSignedList) {
  const QStringList files {QStringLiteral("Update.txt"), QStringLiteral("whatsnew.txt"), QStringLiteral("blue.pack")};
  const QByteArray unmarked = ReadFileBytes(File("Update.txt"));
  EXPECT_FALSE(SummarizeUpdateList(unmarked).required);
  // Both runs work on the same Update.txt, so the second one meets a list that is already marked.
  for (int run = 0; run < 2; ++run) {  // a second run leaves the mark as it is
    const ToolRun sign = RunUpdatesign(
        QStringList {QStringLiteral("sign"), QStringLiteral("--key-file"), Secret(), QStringLiteral("--required")} + files,
        m_publisher.path());
    ASSERT_EQ(sign.exitCode, 0) << qPrintable(sign.errors);
  }
  const QByteArray marked = ReadFileBytes(File("Update.txt"));
  // One line at the very end and the rest byte for byte as before. Two runs that each added a mark
  // would give two lines.
  EXPECT_EQ(marked, unmarked + "required=1\r\n");
  const UpdateListSummary summary = SummarizeUpdateList(marked);
  EXPECT_TRUE(summary.required);
  EXPECT_EQ(summary.version, QStringLiteral("2.1"));
  const ToolRun verify =
      RunUpdatesign(QStringList {QStringLiteral("verify"), QString::fromLatin1(m_publicHex)} + files, m_publisher.path());
  EXPECT_EQ(verify.exitCode, 0) << qPrintable(verify.output + verify.errors);

  // The updater reads the marked list as before.
  Publish();
  ScriptedPrompt prompt;
  CUpdateEngine engine(prompt);
  engine.SetListUrl(QString::fromStdString(m_site.Server().BaseUrl()) + QStringLiteral("/pub/Update.txt"));
  // This one call stands in for the download and the parsing that the first test does separately.
  ASSERT_EQ(engine.FetchUpdateList(), 1);
  // Still three entries: the mark after the last one is read neither as an entry nor as a field.
  EXPECT_EQ(engine.Files().size(), 3u);
  EXPECT_EQ(engine.DownloadAll(), 1) << qPrintable(prompt.Asked().join(u'|'));
}

TEST(UpdateListSummaryTest, OnlyAMarkAfterTheEntriesMakesAListRequired) {
  // Stops after the url line, the third of the entry's five fields. Each case supplies the last
  // two, folder and size, and what follows them lies outside the entry. In the last case
  // "required=1" stands in the folder's place and so belongs to the entry.
  const QByteArray head = "[update]\r\nversion=2.0\r\ncount=1\r\n[1]\r\ntype=0\r\nname=a\r\nurl=http://h/a\r\n";
  const struct {
    const char* name;
    QByteArray list;
    bool required;
  } cases[] = {
      {"marked", head + "folder=\r\nsize=1\r\nrequired=1\r\n", true},
      {"marked, the key in capitals", head + "folder=\r\nsize=1\r\nRequired=1\r\n", true},
      {"the last mark counts", head + "folder=\r\nsize=1\r\nrequired=1\r\nrequired=0\r\n", false},
      {"unmarked", head + "folder=\r\nsize=1\r\n", false},
      {"a mark that says something else", head + "folder=\r\nsize=1\r\nrequired=yes\r\n", false},
      // Inside an entry the line is the entry's field, whatever its key.
      {"a field of an entry", head + "required=1\r\nsize=1\r\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummarizeUpdateList(c.list).required, c.required) << c.name;
    // The version has to be read whether or not the mark counts.
    EXPECT_EQ(SummarizeUpdateList(c.list).version, QStringLiteral("2.0")) << c.name;
  }
  // This list ends without a line break, so the mark must start a line of its own. Joined on as
  // "size=1required=1" it would not be found.
  EXPECT_TRUE(SummarizeUpdateList(MarkUpdateListRequired(head + "folder=\r\nsize=1")).required);
}
