/*
 * Keeps requested labels in one shared list, each stamped with its frame number, and draws the
 * current frame's through an overlay. DrawLabel makes sure the overlay exists and appends; the
 * overlay checks FrameLabels for visibility, then runs Build both to hash and to draw.
 */
#include "ui/Gui.h"

#include <algorithm>

#include "platform/App.h"
#include "render/OverlayDrawer.h"
#include "render/Screen.h"
#include "ui/Font.h"
#include "ui/UiDrawList.h"
#include "ui/UiPainter.h"
#include "ui/UiRenderBridge.h"

namespace ff {
namespace {

std::vector<Gui::Label>& Pending() {
  static std::vector<Gui::Label> labels;
  return labels;
}

int64_t Frame() {
  App* app = App::CurrentOrNull();
  return app ? app->GetClock().FrameCount() : 0;
}

// Draws the frame's labels over everything else on layer 5.
class GuiOverlay : public OverlayDrawer {
 public:
  int OverlayLayer() const override { return 5; }
  int OverlaySortOrder() const override { return 1 << 30; }
  bool OverlayVisible() const override { return !Gui::FrameLabels().empty(); }
  void DrawOverlay(const Camera&, DrawList2D& out) override {
    UiDrawList list;
    Gui::Build(list);
    UiRenderBridge::Submit(list, out);
  }
  // Hashes the same list DrawOverlay would submit, so the value follows the built content rather
  // than the number of DrawLabel calls.
  uint64_t OverlayVersion() const override {
    UiDrawList list;
    Gui::Build(list);
    return UiRenderBridge::Hash(list);
  }
};

// The function-local static is constructed on the first call only, so later labels share that one
// overlay.
void EnsureOverlay() { static GuiOverlay overlay; }

}  // namespace

void Gui::DrawLabel(const UiRect& r, std::string text, const TextStyle& style, Color color) {
  EnsureOverlay();
  const int64_t now = Frame();
  // Headless runs never render: drop what earlier frames left.
  std::erase_if(Pending(), [now](const Label& l) { return l.frame != now; });
  Pending().push_back({r, std::move(text), style, color, now});
}

std::vector<Gui::Label> Gui::FrameLabels() {
  std::vector<Label> out;
  for (const Label& l : Pending())
    if (l.frame == Frame()) out.push_back(l);
  return out;
}

void Gui::Build(UiDrawList& out) {
  auto& labels = Pending();
  const int64_t now = Frame();
  // Runs before the font check, so stale labels go even when there is no font to draw with.
  std::erase_if(labels, [now](const Label& l) { return l.frame != now; });
  std::shared_ptr<Font> font = Font::Default();
  if (!font) return;
  UiPainter p(out);
  p.SetTransform(Mat4(1));
  // Needed to flip y: on a 1080-pixel-high screen, a label at y 10 and 30 high ends at 40 and is
  // drawn from y 1040.
  const float h = static_cast<float>(Screen::Height());
  for (const Label& l : labels) {
    p.SetTint(l.color);
    // GUI rectangles count from the top; the painter's pixels from the bottom.
    TextLayout::Draw(p, *font, l.text, l.style, {l.rect.x, h - l.rect.YMax(), l.rect.width, l.rect.height});
  }
}

}  // namespace ff
