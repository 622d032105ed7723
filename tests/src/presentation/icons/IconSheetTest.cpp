// Draws a sample screen with every widget and icon through the UI's software rasteriser.
// The test checks a few pixels; with FF_UI_SHEET=path.png it also writes the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/ui/UiFixture.h"
#include "ui/Button.h"
#include "presentation/icons/Icons.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiDrawList.h"
#include "ui/UiRaster.h"
#include "ui/UiTexture.h"
#include "ui/UiTheme.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ff {
namespace {

// The coin icon and its text are remembered while the sheet is built, because the test later
// measures the gap between them. Both stay null until BuildSheet has run.
struct SheetFixture : UiFixture {
  Image* coinIcon = nullptr;
  Text* coinText = nullptr;
  // The anchor is a fraction of the parent, with {0, 0} at the bottom left, and pos is an offset
  // from it with y pointing up. A negative y therefore moves down from a top anchor.
  Node* Panel(Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color c, float radius) {
    Node* n = Element<Image>("panel", anchor, size, pos, parent);
    auto* img = n->GetComponent<Image>();
    img->SetColor(c);
    img->SetCornerRadius(radius);
    return n;
  }
  // The box is given apart from the font size, so the drawn text can be narrower than its
  // rectangle.
  Text* Label(Node* parent, const std::string& s, float size, Color c, Vec2 anchor, Vec2 box, Vec2 pos = {0, 0}) {
    Node* n = Element<Text>("text", anchor, box, pos, parent);
    auto* t = n->GetComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetColor(c);
    return t;
  }
  Image* Icon(Node* parent, IconKind k, Vec2 anchor, float size, Vec2 pos = {0, 0}, Color tint = UiTheme::kWhite) {
    Node* n = Element<Image>(Icons::Name(k), anchor, {size, size}, pos, parent);
    auto* img = n->GetComponent<Image>();
    img->SetIcon(Icons::Drawer(k));
    img->SetColor(tint);
    return img;
  }
  // Placed from the middle of the bottom edge, so x runs negative to the left. The radius of 75 is
  // half the side of 150.
  Button* RoundButton(Vec2 pos, Color c, IconKind k) {
    Node* b = Panel(root, {0.5f, 0}, {150, 150}, pos, c, 75);
    auto* img = b->GetComponent<Image>();
    img->SetShape(ImageShape::Circle);
    img->SetGradient(Color(1, 1, 1, 1), Color(0.86f, 0.86f, 0.86f, 1));
    img->SetShadow(UiTheme::kShadow, {0, -8}, 14);
    img->SetOutline(Color(1, 1, 1, 0.9f), 6);
    Icon(b, k, {0.5f, 0.5f}, 92);
    return b->AddComponent<Button>();
  }

  void BuildSheet() {
    // The background is added before everything that has to show over it. Its zero size is
    // replaced by the stretch to the whole parent.
    Node* bg = Element<Image>("bg", {0.5f, 0.5f}, {0, 0});
    bg->GetComponent<RectTransform>()->Stretch();
    bg->GetComponent<Image>()->SetGradient(UiTheme::kCream, UiTheme::kCreamDark);

    // Top bar: coins and keys.
    Node* coins = Panel(root, {0, 1}, {330, 100}, {40, -60}, UiTheme::kChocolate, 50);
    // With the pivot in the same corner as the anchor, the offset counts from corner to corner:
    // the pill starts 40 from the left edge and 60 below the top. The keys mirror this on the
    // right.
    coins->GetComponent<RectTransform>()->SetPivot({0, 1});
    coinIcon = Icon(coins, IconKind::Coin, {0, 0.5f}, 110, {30, 0});
    // The balance in the room right of the coin, with a gap.
    coinText = Label(coins, "1,250", 60, UiTheme::kWhite, {0.5f, 0.5f}, {170, 100}, {70, 0});
    Node* keys = Panel(root, {1, 1}, {330, 100}, {-40, -60}, UiTheme::kChocolate, 50);
    keys->GetComponent<RectTransform>()->SetPivot({1, 1});
    for (int i = 0; i < 3; ++i) {
      // The keys step by 90 from 60, giving 60, 150 and 240. The third is darkened at half alpha,
      // so the sheet shows a faded icon too.
      Image* k = Icon(keys, IconKind::Key, {0, 0.5f}, 84, {60 + i * 90.0f, 0});
      if (i == 2) k->SetColor(Color(0.3f, 0.2f, 0.15f, 0.5f));
    }
    Text* level = Label(root, "LEVEL 12", UiTheme::kTitleSize, UiTheme::kChocolate, {0.5f, 1}, {800, 130}, {0, -230});
    level->SetShadow(Color(1, 1, 1, 0.8f), {0, -4});

    // Food reward progress.
    Node* track = Panel(root, {0.5f, 1}, {700, 56}, {0, -370}, Color(0.35f, 0.2f, 0.1f, 0.25f), 28);
    // Created without a size, then stretched with an inset of 6 on each side, which makes it 688
    // by 44 inside the 700 by 56 track.
    Node* fill = Panel(track, {0.5f, 0.5f}, {0, 0}, {0, 0}, UiTheme::kMustard, 28);
    fill->GetComponent<RectTransform>()->Stretch(6);
    auto* fillImg = fill->GetComponent<Image>();
    fillImg->SetGradient(Color::Hex(0xFFD45C), UiTheme::kMustardDark);
    // The label below repeats this amount as fixed text, and the test samples pixels on both sides
    // of it, so the three change together.
    fillImg->SetFillAmount(0.62f);
    Label(track, "62%", 40, UiTheme::kWhite, {0.5f, 0.5f}, {200, 56})->SetOutline(UiTheme::kChocolate, 3);

    // A results panel.
    Node* panel = Panel(root, {0.5f, 0.5f}, {860, 760}, {0, 60}, UiTheme::kWhite, 56);
    panel->GetComponent<Image>()->SetShadow(UiTheme::kShadow, {0, -16}, 40);
    Node* ribbon = Panel(panel, {0.5f, 1}, {700, 140}, {0, 40}, UiTheme::kTomato, 70);
    ribbon->GetComponent<Image>()->SetGradient(Color::Hex(0xF26A50), UiTheme::kTomatoDark);
    Text* title = Label(ribbon, "Level Complete!", 76, UiTheme::kWhite, {0.5f, 0.5f}, {700, 140});
    title->SetOutline(UiTheme::kTomatoDark, 4);
    Icon(panel, IconKind::Chest, {0.5f, 0.5f}, 260, {-200, 60});
    Icon(panel, IconKind::GiftBox, {0.5f, 0.5f}, 220, {0, 60});
    Icon(panel, IconKind::Food, {0.5f, 0.5f}, 220, {200, 60});
    Text* body = Label(panel, "+36 coins for a tidy stack", UiTheme::kBodySize * 0.8f, UiTheme::kChocolateSoft,
                       {0.5f, 0.5f}, {760, 80}, {0, -110});
    (void)body;
    Node* collect = Panel(panel, {0.5f, 0}, {560, UiTheme::kButtonHeight}, {0, 70}, UiTheme::kLeaf, 75);
    collect->GetComponent<Image>()->SetGradient(Color::Hex(0x78CC52), UiTheme::kLeafDark);
    collect->GetComponent<Image>()->SetShadow(UiTheme::kShadow, {0, -10}, 16);
    collect->AddComponent<Button>();
    Icon(collect, IconKind::Video, {0, 0.5f}, 84, {75, 0});
    Label(collect, "COLLECT x2", 60, UiTheme::kWhite, {0.5f, 0.5f}, {400, 150}, {60, 0});

    // The HUD's buttons.
    const IconKind hud[] = {IconKind::Undo, IconKind::Reset, IconKind::Skip, IconKind::Food, IconKind::Gear};
    const Color colors[] = {UiTheme::kMustard, UiTheme::kMustard, UiTheme::kLeaf, UiTheme::kTomato, UiTheme::kChocolateSoft};
    // Five buttons at -400, -200, 0, 200 and 400. Each is 150 wide, which leaves gaps of 50.
    // Colours and icons are paired by index, so both arrays need an entry for each step.
    for (int i = 0; i < 5; ++i) RoundButton({-400 + i * 200.0f, 470}, colors[i], hud[i]);
    // Every icon, small, on chocolate tiles.
    for (int i = 0; i < Icons::kCount; ++i) {
      // Nine tiles to a row, 118.75 apart, from -475 to 475. Icon 10 falls in column 1 of row 1,
      // at x = -356.25 and y = 180. The cast below relies on the icon values running from 0
      // without gaps.
      Node* tile = Panel(root, {0.5f, 0}, {100, 100}, {-475 + (i % 9) * 118.75f, 300 - (i / 9) * 120.0f},
                         UiTheme::kChocolateSoft, 24);
      Icon(tile, static_cast<IconKind>(i), {0.5f, 0.5f}, 84);
    }
    Icon(root, IconKind::PointingHand, {0.5f, 0.5f}, 200, {330, -230});
  }
};

TEST_F(SheetFixture, SampleScreenDrawsSmoothShapesAndReadableText) {
  BuildSheet();
  UiDrawList list;
  canvas->Build(list);
  // Starts from opaque black, so a spot that no element covers stands out from the cream. Pixels
  // are read with y counted from the bottom.
  UiRaster r(1080, 1920, Color(0, 0, 0, 1));
  r.Draw(list);
  // The last argument is the length of a row in bytes: 1080 pixels of four channels.
  if (const char* path = std::getenv("FF_UI_SHEET")) stbi_write_png(path, 1080, 1920, 4, r.Rgba8().data(), 1080 * 4);

  // The background gradient runs cream to darker cream, top to bottom.
  EXPECT_NEAR(r.At(540, 1915).r, UiTheme::kCream.r, 0.02f);
  EXPECT_LT(r.At(540, 5).b, r.At(540, 1915).b);
  // The fill stops at 62 % of the track: mustard before, track after.
  const float left = 540 - 350 + 6, width = 700 - 12;
  // This gives 1522, a row 28 below the track's offset from the top.
  const int y = 1920 - 370 - 28;
  // The fill starts at 196 and is 688 wide when full, so 62 % ends near x = 622. The samples lie
  // at 333 and 746, well away from that edge.
  const Color in = r.At(static_cast<int>(left + width * 0.2f), y), out = r.At(static_cast<int>(left + width * 0.8f), y);
  // Red minus blue tells the two apart whatever their brightness: it is large for yellow and small
  // for a pale brown.
  EXPECT_GT(in.r - in.b, 0.4f);   // yellow
  EXPECT_LT(out.r - out.b, 0.25f);  // the pale track
  // Rounded corners: the panel's corner pixel is background, a little inside is white,
  // and the edge between has anti-aliased in-between values.
  const int px = 540 - 430, py = 960 + 60 - 380;
  // The corner comes out at (110, 640). With a radius of 56 the curve leaves that pixel bare,
  // while 60 further in both ways is past the rounding.
  EXPECT_LT(r.At(px, py).b, 0.95f);
  EXPECT_NEAR(r.At(px + 60, py + 60).b, 1, 0.02f);
  // Across the panel's rounded corner the blue channel climbs from the shadowed cream to
  // white through in-between pixels.
  const int row = py + 10;
  // On row 650 the curve crosses near x = 134, between the two reference pixels at 120 and 150.
  const float outside = r.At(120, row).b, inside = r.At(150, row).b;
  int partial = 0;
  // Each comparison adds 0 or 1. The margin of 0.02 drops pixels that merely match one of the
  // ends, so a hard step from one to the other would count none.
  for (int x = 121; x < 150; ++x) partial += r.At(x, row).b > outside + 0.02f && r.At(x, row).b < inside - 0.02f;
  EXPECT_GE(partial, 1);
  // The balance is drawn clear of its coin, inside its pill.
  const UiRect icon = coinIcon->Rect()->ScreenRect(), box = coinText->Rect()->ScreenRect(),
               pill = RectTransform::Of(coinIcon->GetNode().Parent())->ScreenRect();
  // Measures the drawn text and not its box, which is wider: 130 of text centred in 170 starts 20
  // after the box does.
  const float inkLeft = box.x + (box.width - coinText->PreferredWidth() * coinText->FitScale()) / 2;
  EXPECT_GE(inkLeft - icon.XMax(), 10.0f);
  EXPECT_LE(box.XMax(), pill.XMax());
}

}  // namespace
}  // namespace ff
