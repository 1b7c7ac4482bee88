// The control factory: each control made once at its layout place, which existing controls
// move, the images it names from the layout and from a slider's base path, and the settings it
// gives the marquee, the edit and the others.

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "GifBuilder.h"
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "ui/BitmapSlider.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "ui/PictureEx.h"
#include "ui/SkinDialog.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "ui/VTUIRender.h"
#include "ui/XTHyperLink.h"

namespace controlstest {
namespace {

enum Id : UINT {
  kButtonId = 3001, kWindowId, kEditId, kPlainButtonId, kRollTextId, kComboId, kLinkId, kPictureId, kPicViewId,
  kSliderId, kUnknownId = 3999, kDialogTemplate = 3900, kSkinnedTemplate, kBareSkinnedTemplate
};
constexpr unsigned kStripColour = 0x2050C0;
constexpr unsigned kRollColour = 0x604020;
constexpr unsigned kPanelColour = 0x336655;

// A skin folder with a layout whose controls are anchored to the parent's right edge.
class FactoryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static PictureFolder skin;
    QImage strip = Strip(24, 24, {kStripColour, 0x111111, 0x222222, 0x333333, 0x000000});
    strip.setPixel(4 * 24, 0, kMagenta);
    skin.Write("btn.bmp", strip);
    skin.Write("roll.bmp", Strip(4, 4, {kRollColour}));
    skin.Write("cover.bmp", Strip(10, 10, {0x445566}));
    skin.Write("panel.bmp", Strip(20, 20, {kPanelColour}));
    const QByteArray gif = MakeGif(2, 2, {0xFF0000, 0x00FF00}, {{0, 0, 2, 2, 0}, {0, 0, 2, 2, 1}});
    WriteFile(skin.Path("anim.gif"), gif);
    QString layout = "<layout><wnd id=\"102\">";
    auto ctrl = [&](UINT id, int x, int y, int w, int h, const char* name) {
      layout += QString("<ctrl id=\"%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" aligntype=\"1\" name=\"%6\"/>")
                    .arg(id).arg(x).arg(y).arg(w).arg(h).arg(QString::fromLatin1(name));
    };
    ctrl(kButtonId, 40, 5, 24, 24, "btn.bmp");
    ctrl(kWindowId, 100, 40, 30, 20, "");
    ctrl(kEditId, 100, 70, 60, 20, "");
    ctrl(kPlainButtonId, 100, 100, 50, 20, "");
    ctrl(kRollTextId, 200, 130, 150, 24, "roll.bmp");
    ctrl(kComboId, 290, 40, 80, 24, "");
    ctrl(kLinkId, 290, 70, 80, 20, "");
    ctrl(kPictureId, 290, 100, 2, 2, "anim.gif");
    ctrl(kPicViewId, 290, 130, 40, 40, "cover.bmp");
    ctrl(kSkinnedTemplate, 5, 5, 20, 20, "panel.bmp");
    layout += "</wnd></layout>";
    WriteFile(skin.Path("pos.xml"), layout.toUtf8());
    CSkinPosManage::GetInstance()->Load(skin.Path("pos.xml"));
    CVTConf::GetInstance()->m_strSkinPath = skin.Path(QString()) + QLatin1Char('/');

    for (const UINT id : {kDialogTemplate, kSkinnedTemplate, kBareSkinnedTemplate}) {
      DialogTemplate dialog;
      dialog.id = id;
      dialog.style = WS_CHILD | WS_VISIBLE;
      dialog.cx = 40;
      dialog.cy = 20;
      RegisterDialogTemplate(dialog);
    }
  }
  static void WriteFile(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(WriteFileBytes(path, bytes)); }

  CRect PlaceOf(CWnd& control) {
    CRect rect;
    control.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    return rect;
  }

  HostWnd host;
  CVTUIRender render;
};

TEST_F(FactoryTest, MakesEachControlOnceAndMovesOnlyEditsAndHoverButtons) {
  CHoverButtonEx hover;
  CWnd window;
  CEdit edit;
  CButton button;
  CHRollText rollText;
  CComboBox combo;
  CXTHyperLink link;
  auto renderAll = [&] {
    render.RenderHoverButton(&host, &hover, kButtonId, 255, FALSE, TRUE);
    render.RenderWindow(&host, &window, kWindowId);
    render.RenderEdit(&host, &edit, kEditId, ES_AUTOHSCROLL);
    render.RenderButton(&host, &button, kPlainButtonId, TRUE);
    render.RenderRollText(&host, &rollText, kRollTextId);
    render.RenderCombo(&host, &combo, kComboId);
    render.RenderLink(&host, &link, kLinkId, TRUE);
  };
  renderAll();
  struct Control {
    CWnd* wnd;
    int x, y;
    bool moves;
  } controls[] = {{&hover, 40, 5, true},       {&window, 100, 40, false}, {&edit, 100, 70, true},
                  {&button, 100, 100, false},  {&rollText, 200, 130, false}, {&combo, 290, 40, false},
                  {&link, 290, 70, false}};
  std::vector<HWND> handles;
  for (const Control& c : controls) {
    ASSERT_NE(c.wnd->m_hWnd, nullptr);
    EXPECT_EQ(PlaceOf(*c.wnd).TopLeft(), CPoint(300 - c.x, c.y));
    handles.push_back(c.wnd->m_hWnd);
  }
  host.MoveWindow(0, 0, 400, 200);
  renderAll();
  for (size_t i = 0; i < std::size(controls); ++i) {
    const Control& c = controls[i];
    EXPECT_EQ(c.wnd->m_hWnd, handles[i]);  // made once
    EXPECT_EQ(PlaceOf(*c.wnd).TopLeft(), CPoint((c.moves ? 400 : 300) - c.x, c.y)) << "control " << i;
  }
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
  EXPECT_TRUE(combo.GetExtendedUI());
  EXPECT_EQ(combo.GetStyle() & 0xFFFF0FFF, 0x50200803u & 0xFFFF0FFF);
  EXPECT_TRUE(link.GetStyle() & SS_ENDELLIPSIS);
  EXPECT_TRUE(edit.GetStyle() & ES_AUTOHSCROLL);
  LOGFONT font{};
  ASSERT_TRUE(CFont::FromHandle(edit.GetFont())->GetLogFont(&font));
  EXPECT_EQ(font.lfHeight, 14);
  EXPECT_EQ(font.lfFaceName, g_UIText.DefaultFontFace.Str());
}

TEST_F(FactoryTest, HoverButtonTakesItsStripFromTheLayoutEntry) {
  CHoverButtonEx hover;
  render.RenderHoverButton(&host, &hover, kButtonId, 255, FALSE, TRUE);
  EXPECT_EQ(hover.GetFrameSize(), CSize(24, 24));
  const QImage shot = Shot(host);
  EXPECT_EQ(Rgb(shot, 300 - 40 + 10, 5 + 10), 0x1F4FBFu);  // the normal frame at alpha 255
  EXPECT_EQ(Rgb(shot, 300 - 40, 5), RgbOf(host.fill));    // the mask's key corner
}

TEST_F(FactoryTest, MarqueePaintsOverTheEntryImageInWhite) {
  CHRollText rollText;
  render.RenderRollText(&host, &rollText, kRollTextId);
  rollText.SetText(QStringLiteral("Sonvia"));
  const QImage shot = Shot(host);
  const CRect place = PlaceOf(rollText);
  EXPECT_EQ(place.Size(), CSize(150, 24));
  EXPECT_EQ(Rgb(shot, place.left + 2, place.top + 2), kRollColour);
  bool white = false;
  for (int x = place.left; x < place.right; ++x)
    for (int y = place.top; y < place.bottom; ++y) white = white || Rgb(shot, x, y) == 0xFFFFFFu;
  EXPECT_TRUE(white);
}

TEST_F(FactoryTest, SliderLoadsItsFilesFromTheBasePathOnEveryCall) {
  PictureFolder folder;
  folder.Write("vol_back.bmp", Strip(100, 8, {0x102030}));
  folder.Write("vol_active.bmp", Strip(100, 8, {0x405060}));
  folder.Write("vol_buffer.bmp", Strip(100, 8, {0x708090}));
  folder.Write("vol_thumb.bmp", Strip(8, 8, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
  const QString base = folder.Path("vol");
  CBitmapSlider slider;
  render.RenderSlider(&host, &slider, kSliderId, base, FALSE, FALSE);
  slider.MoveWindow(10, 150, 100, 8);
  slider.SetPos(50);
  slider.SetBufferPos(90);
  EXPECT_EQ(slider.GetRangeMax(), 100);
  EXPECT_EQ(Rgb(Shot(host), 10 + 70, 153), 0x102030u);  // no buffer without the flag
  folder.Write("vol_back.bmp", Strip(100, 8, {0x0A0B0C}));
  render.RenderSlider(&host, &slider, kSliderId, base, FALSE, TRUE);
  const QImage shot = Shot(host);
  EXPECT_EQ(Rgb(shot, 10 + 70, 153), 0x708090u);
  EXPECT_EQ(Rgb(shot, 10 + 95, 153), 0x0A0B0Cu);  // the back look as the file is now
  EXPECT_EQ(Rgb(shot, 10 + 20, 153), 0x405060u);
}

TEST_F(FactoryTest, PicturesAndDialogsAreMadeFromTheirEntries) {
  CPictureEx picture;
  render.RenderPicture(&host, &picture, kPictureId);
  EXPECT_FALSE(picture.IsWindowVisible());  // the window shows it when it wants
  EXPECT_TRUE(picture.IsAnimated());
  EXPECT_TRUE(picture.IsPlaying());
  picture.StopAnimation();

  // A picture file that cannot be used leaves the control empty, with a trace line.
  {
    ScopedTestHome home;
    const QString path = CVTConf::GetInstance()->m_strSkinPath + QStringLiteral("anim.gif");
    const QByteArray good = ReadFileBytes(path);
    ASSERT_TRUE(WriteFileBytes(path, "GIF89a, nothing else"));
    CPictureEx broken;
    render.RenderPicture(&host, &broken, kPictureId);
    ASSERT_TRUE(WriteFileBytes(path, good));
    EXPECT_FALSE(broken.IsPlaying());
    EXPECT_EQ(broken.CopySurface(), nullptr);
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).contains(QStringLiteral("anim.gif missing, unreadable or too large")));
  }

  CPicView view;
  render.RenderPicView(&host, &view, kPicViewId);
  EXPECT_EQ(view.Incoming().path, CVTConf::GetInstance()->m_strSkinPath + "cover.bmp");

  CDialog dialog;
  render.RenderDialog(&host, &dialog, kDialogTemplate);
  ASSERT_NE(dialog.m_hWnd, nullptr);
  const HWND made = dialog.m_hWnd;
  render.RenderDialog(&host, &dialog, kDialogTemplate);
  EXPECT_EQ(dialog.m_hWnd, made);
  EXPECT_EQ(::GetParent(dialog.m_hWnd), host.m_hWnd);

  // A skinned dialog paints the entry image of its template id, or skin colour 5 without one.
  struct Case {
    UINT templateId;
    unsigned colour;
  } cases[] = {{kSkinnedTemplate, kPanelColour}, {kBareSkinnedTemplate, RgbOf(GetSkinColor(5))}};
  for (const Case& c : cases) {
    CSkinDialog skinned;
    render.RenderSkinDialog(&host, &skinned, c.templateId, 255);
    ASSERT_NE(skinned.m_hWnd, nullptr);
    EXPECT_EQ(Rgb(Shot(skinned), 10, 10), c.colour) << c.templateId;
  }
}

TEST_F(FactoryTest, WithoutALayoutEntryOrAControl) {
  CWnd window;
  render.RenderWindow(&host, &window, kUnknownId);
  ASSERT_NE(window.m_hWnd, nullptr);
  EXPECT_TRUE(PlaceOf(window).IsRectEmpty());
  CHoverButtonEx hover;
  render.RenderHoverButton(&host, &hover, kUnknownId, 255, TRUE, TRUE);
  EXPECT_EQ(hover.GetFrameSize(), CSize(0, 0));  // no image: a standard push button
  EXPECT_TRUE(CVTUIRender::EntryImage(kUnknownId).isEmpty());

  render.RenderDialog(&host, nullptr, kDialogTemplate);
  render.RenderSkinDialog(&host, nullptr, kSkinnedTemplate, 255);
  render.RenderWindowAt(&host, nullptr, CRect(0, 0, 1, 1), 1, 0);
  render.RenderWindow(&host, nullptr, kWindowId);
  render.RenderCombo(&host, nullptr, kComboId);
  render.RenderEdit(&host, nullptr, kEditId, 0);
  render.RenderLink(&host, nullptr, kLinkId, TRUE);
  render.RenderButton(&host, nullptr, kPlainButtonId, FALSE);
  render.RenderSlider(&host, nullptr, kSliderId, QStringLiteral("/x"), FALSE, TRUE);
  render.RenderRollText(&host, nullptr, kRollTextId);
  render.RenderPicture(&host, nullptr, kPictureId);
  render.RenderPicView(&host, nullptr, kPicViewId);
  render.RenderHoverButton(&host, nullptr, kButtonId, 255, FALSE, TRUE);
}

}  // namespace
}  // namespace controlstest
