// The control factory's song list and navigation tree: made once at the given place, the tree's
// header picture named by the layout on every call.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "core/VTConf.h"
#include "ui/EditList.h"
#include "ui/SkinPosManage.h"
#include "ui/VTUIRender.h"
#include "ui/WndDirectUI.h"

using namespace controlstest;

namespace {

constexpr UINT kTreeId = 1067;  // its layout entry names "tree_header.bmp"
constexpr UINT kUnknownId = 3999;

// Loads the layout and the skin path before any render call, since the tree's header picture is
// found through both. The controls are locals of the tests, so they are destroyed before the host
// that is their parent.
class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    CSkinPosManage::GetInstance()->Load(SkinFolder() + QStringLiteral("pos.xml"));
    CVTConf::GetInstance()->m_strSkinPath = SkinFolder();
    ASSERT_TRUE(host.CreateHost(CRect(0, 0, 600, 500)));
  }
  // Screen coordinates are turned into the host's client coordinates, so the result compares
  // directly with the rectangle given to the render call.
  CRect PlaceOf(CWnd& control) {
    CRect rect;
    control.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    return rect;
  }

  HostWindow host;
  CVTUIRender render;
};

TEST_F(RenderTest, TheTreeIsMadeOnceAndTakesTheHeaderPictureOfItsEntry) {
  CWndDirectUI tree;
  render.RenderDirectUI(&host, &tree, CRect(6, 40, 156, 400), kTreeId);
  ASSERT_NE(tree.m_hWnd, nullptr);
  const HWND made = tree.m_hWnd;
  EXPECT_EQ(tree.GetDlgCtrlID(), static_cast<int>(kTreeId));
  EXPECT_EQ(PlaceOf(tree), CRect(6, 40, 156, 400));
  EXPECT_EQ(tree.HeaderBitmapHeight(), CDirectUIGroup::kHeaderHeight);

  // The second call passes another rectangle on purpose: the same handle and the old place
  // together show that nothing was created or moved.
  render.RenderDirectUI(&host, &tree, CRect(0, 0, 50, 50), kTreeId);
  EXPECT_EQ(tree.m_hWnd, made);
  EXPECT_EQ(PlaceOf(tree), CRect(6, 40, 156, 400)) << "an existing tree is not moved";

  CWndDirectUI bare;
  render.RenderDirectUI(&host, &bare, CRect(200, 40, 300, 400), kUnknownId);
  ASSERT_NE(bare.m_hWnd, nullptr);
  EXPECT_EQ(bare.HeaderBitmapHeight(), 0) << "no layout entry, no header picture";
  // A null control must simply be ignored; the test passes here by returning.
  render.RenderDirectUI(&host, nullptr, CRect(0, 0, 10, 10), kTreeId);
}

TEST_F(RenderTest, TheSongListIsMadeOnceWithOrWithoutOwnerData) {
  // Each pass has its own list, destroyed at the end of the pass, so id 1002 is free again for the
  // next.
  for (const BOOL ownerData : {TRUE, FALSE}) {
    CEditList list;
    render.RenderListAt(&host, &list, CRect(160, 40, 560, 400), 1002, ownerData);
    ASSERT_NE(list.m_hWnd, nullptr);
    const HWND made = list.m_hWnd;
    EXPECT_EQ((list.GetStyle() & LVS_OWNERDATA) != 0, ownerData == TRUE);
    EXPECT_EQ(PlaceOf(list), CRect(160, 40, 560, 400));
    render.RenderListAt(&host, &list, CRect(0, 0, 50, 50), 1002, ownerData);
    EXPECT_EQ(list.m_hWnd, made);
    EXPECT_EQ(PlaceOf(list), CRect(160, 40, 560, 400));
  }
  render.RenderListAt(&host, nullptr, CRect(0, 0, 10, 10), 1002, TRUE);
}

}  // namespace
