// The layout table: rectangles for each alignment type, repeated ids, loads that add, numbers
// read the atoi way, and files it cannot use.

#include "ui/SkinPosManage.h"

#include "common/TestEnv.h"
#include "core/Trace.h"
#include "platform/text/AnsiText.h"

#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

// Found by argument lookup, so beside CRect.
static void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")"; }

namespace {

// Each test gets a fresh folder and an empty table of its own. That matters because loads add to a
// table: with a shared one, entries of an earlier test would still answer.
class SkinPosManageTest : public testing::Test {
 protected:
  // Returns the full path, so a call can stand directly as the argument of Load. A failed write is
  // reported but does not end the test.
  QString Write(const QString& name, const QByteArray& xml) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteFileBytes(path, xml));
    return path;
  }
  // CalcRect writes into the rectangle it is given, so the start value of -7 on all sides shows
  // whether it wrote at all: getting -7 back means the rectangle was left untouched.
  CRect Calc(CRect parent, int id, CRect start = CRect(-7, -7, -7, -7)) {
    table.CalcRect(&parent, &start, id);
    return start;
  }
  QTemporaryDir dir;
  CSkinPosManage table;
};

TEST_F(SkinPosManageTest, RectanglesForEachAlignmentType) {
  table.Load(Write(QStringLiteral("pos.xml"), R"(<skin><wnd id="1">
    <ctrl id="10" x="5" y="6" width="20" height="10" aligntype="0"/>
    <ctrl id="11" x="40" y="6" width="20" height="10" aligntype="1"/>
    <ctrl id="12" x="5" y="30" width="20" height="10" aligntype="2"/>
    <ctrl id="13" x="40" y="30" width="20" height="10" aligntype="3"/>
    <ctrl id="14" x="50" y="6" width="20" height="10" aligntype="4"/>
    <ctrl id="15" x="5" y="25" width="20" height="10" aligntype="5"/>
    <ctrl id="16" x="5" y="6" width="20" height="10" aligntype="6"/>
    <ctrl id="17" x="5" y="6" width="20" height="10" aligntype="-1"/>
  </wnd></skin>)"));
  const CRect parent(0, 0, 300, 200);
  EXPECT_EQ(Calc(parent, 10), CRect(5, 6, 25, 16));
  // Type 1 measures x back from the right edge to the control's left side: 300 - 40 = 260, and the
  // width of 20 is then added to give 280.
  EXPECT_EQ(Calc(parent, 11), CRect(260, 6, 280, 16));
  // Type 2 does the same from the bottom edge, 200 - 30 = 170; type 3 below combines both.
  EXPECT_EQ(Calc(parent, 12), CRect(5, 170, 25, 180));
  EXPECT_EQ(Calc(parent, 13), CRect(260, 170, 280, 180));
  // Type 4 takes x as a percentage of the parent's width, 300 * 50 / 100 = 150, and y in pixels.
  // Type 5 takes y as the percentage: 200 * 25 / 100 = 50.
  EXPECT_EQ(Calc(parent, 14), CRect(150, 6, 170, 16));
  EXPECT_EQ(Calc(CRect(0, 0, 301, 200), 14), CRect(150, 6, 170, 16));  // 301 * 50 / 100 truncates
  EXPECT_EQ(Calc(parent, 15), CRect(5, 50, 25, 60));
  // Types outside 0 to 5 and an unknown id leave the caller's rectangle as it was.
  EXPECT_EQ(Calc(parent, 16), CRect(-7, -7, -7, -7));
  EXPECT_EQ(Calc(parent, 17), CRect(-7, -7, -7, -7));
  EXPECT_EQ(Calc(parent, 99), CRect(-7, -7, -7, -7));
  EXPECT_EQ(table.GetEntry(99), nullptr);
}

TEST_F(SkinPosManageTest, RepeatedIdTakesTheLaterEntryAndLoadsAdd) {
  // Entries are found by control id alone, not by window and id together. Control 10 stands in
  // both windows, and the later one replaces the earlier, wndId included.
  table.Load(Write(QStringLiteral("a.xml"), R"(<skin>
    <wnd id="1"><ctrl id="10" x="1" y="1" width="1" height="1" aligntype="0" name="first.bmp"/></wnd>
    <wnd id="2"><ctrl id="10" x="2" y="2" width="2" height="2" aligntype="0" name="second.bmp"/>
                <ctrl id="20" x="3" y="3" width="3" height="3" aligntype="0"/></wnd>
  </skin>)"));
  const SkinPosEntry* e = table.GetEntry(10);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->wndId, 2);
  EXPECT_EQ(e->name, QStringLiteral("second.bmp"));

  // The second file repeats only control 20, so 20 is replaced while 10 stays from the first file.
  table.Load(Write(QStringLiteral("b.xml"), R"(<skin><wnd id="3">
    <ctrl id="20" x="9" y="9" width="9" height="9" aligntype="3" name="third.bmp"/></wnd></skin>)"));
  EXPECT_EQ(table.GetEntry(10)->name, QStringLiteral("second.bmp"));
  ASSERT_NE(table.GetEntry(20), nullptr);
  EXPECT_EQ(table.GetEntry(20)->aligntype, 3);
  EXPECT_EQ(table.GetEntry(20)->name, QStringLiteral("third.bmp"));
}

TEST_F(SkinPosManageTest, NumbersReadTheAtoiWayAndNamesAreAnsi) {
  // Reading stops at the first character that is no digit, so "12px" is 12 and "abc" is 0; a
  // leading space and a sign are accepted. The elements foo and note are passed over without
  // losing the controls after them.
  QByteArray xml = R"(<skin><foo/><wnd id="4"><note/>
    <ctrl id="30" x="12px" y=" -5" width="abc" height="+7" aligntype="0" name="NAME"/>
    <ctrl id="31" x="99999999999" y="-99999999999"/>
  </wnd></skin>)";
  // The name is put in as ANSI bytes, since the literal itself would carry the source file's
  // encoding.
  xml.replace("NAME", text::ToAnsi(u"皮肤.bmp"));
  table.Load(Write(QStringLiteral("c.xml"), xml));
  const SkinPosEntry* e = table.GetEntry(30);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->x, 12);
  EXPECT_EQ(e->y, -5);
  EXPECT_EQ(e->width, 0);
  EXPECT_EQ(e->height, 7);
  EXPECT_EQ(e->name, QStringLiteral("皮肤.bmp"));
  // A control with attributes left out still gets an entry, with 0 for the numbers and an empty
  // name. Numbers too large for an int end at plus or minus kMaxCoordinate.
  const SkinPosEntry* partial = table.GetEntry(31);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->x, CSkinPosManage::kMaxCoordinate);
  EXPECT_EQ(partial->y, -CSkinPosManage::kMaxCoordinate);
  EXPECT_EQ(partial->width, 0);
  EXPECT_TRUE(partial->name.isEmpty());
}

TEST_F(SkinPosManageTest, FilesItCannotUseLeaveTheTableAsItWas) {
  table.Load(Write(QStringLiteral("ok.xml"), R"(<skin><wnd id="1"><ctrl id="10" x="1" y="1" width="1" height="1" aligntype="0"/></wnd></skin>)"));
  // The text breaks off inside a tag that would set x to 5, so x still being 1 below shows that
  // nothing of it was taken.
  table.Load(Write(QStringLiteral("broken.xml"), R"(<skin><wnd id="1"><ctrl id="10" x="5")"));
  table.Load(dir.filePath(QStringLiteral("missing.xml")));
  ASSERT_NE(table.GetEntry(10), nullptr);
  EXPECT_EQ(table.GetEntry(10)->x, 1);
}

// Values near int's limits (72 + 2147483647 overflowed) are taken at the ends of the range,
// with a trace line each; rectangles of any parent stay inside LONG (32 bits).
TEST_F(SkinPosManageTest, OutOfRangeValuesAreClampedWithATraceLine) {
  ScopedTestHome home;
  table.Load(Write(QStringLiteral("pos.xml"), R"(<skin><wnd id="1">
    <ctrl id="10" x="72" y="-2147483648" width="2147483647" height="99999999999" aligntype="0"/>
    <ctrl id="11" x="-2147483648" y="5" width="10" height="10" aligntype="3"/>
    <ctrl id="12" x="2147483647" y="2147483647" width="10" height="10" aligntype="4"/>
    <ctrl id="13" x="32767" y="-32767" width="1" height="1" aligntype="0"/>
  </wnd></skin>)"));
  const int m = CSkinPosManage::kMaxCoordinate;
  // Values are clamped first, then the rectangle is worked out, then its edges are held within
  // int. For control 11, x becomes -m, so in a parent 300 wide its left is 300 + m; in one INT_MAX
  // wide that sum stops at INT_MAX.
  const struct {
    int id;
    CRect parent;
    CRect expected;
  } cases[] = {
      {10, CRect(0, 0, 300, 200), CRect(72, -m, 72 + m, 0)},
      {11, CRect(0, 0, 300, 200), CRect(300 + m, 195, 310 + m, 205)},
      {11, CRect(0, 0, INT_MAX, INT_MAX), CRect(INT_MAX, INT_MAX - 5, INT_MAX, INT_MAX)},
      {12, CRect(INT_MIN, 0, INT_MAX, 10), CRect(INT_MAX, m, INT_MAX, m + 10)},
      {13, CRect(0, 0, 300, 200), CRect(m, -m, m + 1, 1 - m)},
  };
  for (const auto& c : cases) EXPECT_EQ(Calc(c.parent, c.id), c.expected) << c.id;
  const QString trace = QString::fromUtf8(ReadFileBytes(TraceFilePathW()));
  // Six values are clamped: y, width and height of control 10, x of control 11, and x and y of
  // control 12. Control 13 sits exactly on both limits and adds no line.
  EXPECT_EQ(trace.count(QStringLiteral("out of range")), 6) << qPrintable(trace);
  EXPECT_TRUE(trace.contains(QStringLiteral("ctrl 10 width 2147483647 out of range, 32767 taken"))) << qPrintable(trace);
}

// A layout nested deeper than any skin (a 38,000-level "pos.xml" overflowed the stack) adds
// nothing.
TEST_F(SkinPosManageTest, DeeplyNestedLayoutIsRefused) {
  // Control 10 is complete and comes before the deep part, so its absence afterwards shows that
  // the file is refused as a whole.
  QByteArray deep = R"(<skin><wnd id="1"><ctrl id="10" x="1" y="1" width="1" height="1" aligntype="0"/>)";
  for (int i = 0; i < 38000; ++i) deep += "<wnd>";
  table.Load(Write(QStringLiteral("pos.xml"), deep));
  EXPECT_EQ(table.GetEntry(10), nullptr);
}

TEST(SkinPosManage, TheKitsLayoutPlacesTheMainWindow) {
  // This is the shared table, not a fixture's own, so what is loaded here stays in it for later
  // users in the same process.
  CSkinPosManage* table = CSkinPosManage::GetInstance();
  EXPECT_EQ(table, CSkinPosManage::GetInstance());
  table->Load(qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/skin/pos.xml"));
  const SkinPosEntry* main = table->GetEntry(102);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name, QStringLiteral("main_bg.bmp"));
  EXPECT_EQ(main->width, 960);
}

}  // namespace
