#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Font.h"
#include "ui/Text.h"
#include "ui/UiDrawList.h"

namespace ff {
namespace {

TEST(Font, TheGamesBoldFontLoadsAndAMissingFileIsNull) {
  std::shared_ptr<Font> f = Font::Default();
  ASSERT_NE(f, nullptr);
  EXPECT_GT(f->Ascent(100), 50);
  EXPECT_LT(f->Descent(100), 0);
  EXPECT_TRUE(f->HasGlyph('A'));
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(Font::Load("/etc/hostname"), nullptr);
}

TEST(Font, WidthGrowsWithTheTextAndScalesWithTheSize) {
  Font& f = *Font::Default();
  const float one = f.MeasureWidth("Coin", 48), two = f.MeasureWidth("Coins", 48), three = f.MeasureWidth("Coins!!", 48);
  EXPECT_GT(one, 0);
  EXPECT_LT(one, two);
  EXPECT_LT(two, three);
  EXPECT_NEAR(f.MeasureWidth("Coins", 96), 2 * two, 0.01f);
  EXPECT_EQ(f.MeasureWidth("", 48), 0);
  // A bold "W" is wider than an "i".
  EXPECT_GT(f.MeasureWidth("W", 48), f.MeasureWidth("i", 48));
}

// A letter neither font has shows as '?'; broken UTF-8 as the replacement character.
TEST(Font, MissingGlyphsShowAsAQuestionMarkAndBrokenUtf8AsTheReplacementCharacter) {
  Font& f = *Font::Default();
  EXPECT_FALSE(f.HasGlyph(0x4E2D));
  const float q = f.MeasureWidth("A?B", 48);
  EXPECT_NEAR(f.MeasureWidth("A\xE4\xB8\xAD" "B", 48), q, 0.01f);  // U+4E2D
  EXPECT_NEAR(f.MeasureWidth("A\xFF" "B", 48), f.MeasureWidth("A\uFFFDB", 48), 0.01f);  // not UTF-8
  EXPECT_EQ(Font::Decode("\xC3\xA9"), (std::vector<uint32_t>{0xE9}));
  EXPECT_EQ(Font::Decode("\xC3"), (std::vector<uint32_t>{0xFFFD}));
}

// Letters and signs Quicksand lacks (a Cyrillic letter, an arrow, a check mark) come from
// the fallback font, drawn into the same atlas as the rest of the text.
TEST_F(UiFixture, GlyphsTheFontLacksAreDrawnFromTheFallbackNotAsQuestionMarks) {
  Font& f = *Font::Default();
  std::shared_ptr<Font> alone = Font::Load(Font::kDefaultPath);
  ASSERT_NE(alone, nullptr);
  const int px = Font::QuantizePixelSize(80);
  const Font::Glyph question = f.GlyphAt('?', px);
  for (const uint32_t cp : {0x0416u, 0x2192u, 0x2713u}) {
    SCOPED_TRACE(cp);
    EXPECT_FALSE(f.HasOwnGlyph(cp));
    EXPECT_TRUE(f.HasGlyph(cp));
    EXPECT_FALSE(alone->HasGlyph(cp));
    const Font::Glyph g = f.GlyphAt(cp, px);
    ASSERT_FALSE(g.empty);
    EXPECT_NE(g.size.x, question.size.x);
    EXPECT_NE(f.Advance(0, cp, 80), f.Advance(0, '?', 80));
    EXPECT_EQ(alone->Advance(0, cp, 80), alone->Advance(0, '?', 80));
  }
  // The line's metrics stay the game font's own.
  EXPECT_EQ(f.LineHeight(80), alone->LineHeight(80));
  EXPECT_FALSE(f.AddFallback("/nonexistent/font.ttf"));

  Node* n = Element<Text>("t", {0.5f, 0.5f}, {600, 200});
  auto* t = n->GetComponent<Text>();
  t->SetText("A\u0416\u2192");
  t->SetFontSize(80);
  UiDrawList list;
  canvas->Build(list);
  ASSERT_EQ(list.commands.size(), 1u) << "one atlas for both fonts";
  EXPECT_EQ(list.indices.size(), 3u * 6u);
}

TEST_F(UiFixture, TextMeasuresLinesAndWrapsToItsWidth) {
  Node* n = Element<Text>("t", {0.5f, 0.5f}, {400, 300});
  auto* t = n->GetComponent<Text>();
  t->SetFontSize(60);
  t->SetText("LEVEL 12");
  const float w = t->PreferredWidth();
  const float h1 = t->PreferredHeight();
  t->SetText("LEVEL 12\nok");
  EXPECT_FLOAT_EQ(t->PreferredWidth(), w);  // the widest line
  EXPECT_GT(t->PreferredHeight(), h1 * 1.5f);
  t->SetText("tap three times to eat the finished stack");
  t->SetWrap(true);
  const float wrapped = t->PreferredHeight();
  t->SetWrap(false);
  EXPECT_GT(wrapped, t->PreferredHeight() * 2.5f);
}

TEST_F(UiFixture, TextDrawsOneTexturedQuadPerVisibleGlyphInsideItsAlignment) {
  Node* n = Element<Text>("t", {0.5f, 0.5f}, {600, 200});
  auto* t = n->GetComponent<Text>();
  t->SetText("A B");
  t->SetFontSize(80);
  t->SetAlignment(TextAnchor::MiddleLeft);
  UiDrawList list;
  canvas->Build(list);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_NE(list.commands[0].texture, nullptr);
  EXPECT_EQ(list.indices.size(), 2u * 6u);  // the space draws nothing
  float minX = 1e9f, maxX = -1e9f;
  for (const UiVertex& v : list.vertices) minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
  EXPECT_NEAR(minX, 240, 10);  // left edge of the rectangle
  EXPECT_LT(maxX, 240 + t->PreferredWidth() + 2);
  // Right aligned, the text ends at the rectangle's right edge.
  t->SetAlignment(TextAnchor::MiddleRight);
  list.Clear();
  canvas->Build(list);
  maxX = -1e9f;
  for (const UiVertex& v : list.vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_NEAR(maxX, 840, 10);
}

}  // namespace
}  // namespace ff
