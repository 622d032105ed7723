/*
 * Moves a side panel in, along with the finger, and out again, using tweens on boardRoot's local
 * x. SlideIn takes the board lock and registers with PageManager; a drag, a tap or the back key
 * leads to CloseBySlide, whose last tween calls CloseNow to undo both. Multiplying by side lets
 * the same arithmetic serve both edges.
 */
#include "ui/pages/SlidePanel.h"

#include "game/GameManager.h"
#include "input/Input.h"
#include "platform/App.h"
#include "render/Screen.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Image.h"
#include "ui/UiTweens.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/UITouch.h"

bool SlidePanel::IsOpen() const { return content && content->ActiveSelf(); }

bool SlidePanel::Guarded() const {
  if (touches.empty()) return enableDrag;
  for (UITouch* t : touches)
    if (t && t->Interactable()) return true;
  return false;
}

void SlidePanel::SetTouchesInteractable(bool on) {
  for (UITouch* t : touches)
    if (t) t->SetInteractable(on);
}

// A parent scale of 0.5 turns 100 pixels into 200 units. Without a parent, or with a scale that
// isn't positive, pixels pass through unchanged, which avoids a division by zero.
float SlidePanel::PixelsToUnits(float pixels) const {
  const ff::Node* parent = boardRoot ? boardRoot->Parent() : nullptr;
  const float scale = parent ? parent->LossyScale().x : 1.0f;
  return scale > 0 ? pixels / scale : pixels;
}

float SlidePanel::ScreenWidthUnits(float extraPixels) const {
  const int w = ff::Screen::Width();
  return PixelsToUnits(static_cast<float>(w) + extraPixels);
}

void SlidePanel::SlideIn() {
  if (!boardRoot || !content || IsOpen()) return;
  auto& tweens = ff::Tweens();
  if (GameManager* gm = GameManager::Instance()) {
    gm->HoldLock();
    // Remembers the manager that was actually locked, so CloseNow never releases a different one
    // that has since become the instance.
    lockHolder_ = gm;
  }
  const float s = static_cast<float>(side);
  ff::Vec3 p = boardRoot->LocalPosition();
  boardRoot->SetLocalPosition({s * ScreenWidthUnits(50), p.y, p.z});
  if (bg) bg->SetAlpha(0);
  content->SetActive(true);
  if (touches.empty()) enableDrag = false;

  // Two moves in a row: with side -1, a 1080 pixel screen and scale 1, x starts at -1130, reaches
  // -540 after 0.2 s, then bounces to 0 over 0.3 s.
  auto a = tweens.LocalMoveX(boardRoot, s * ScreenWidthUnits(0) * 0.5f, 0.2f).SetId(tweenId);
  if (touches.empty()) a.OnComplete([this] { enableDrag = true; });
  else SetTouchesInteractable(true);
  tweens.LocalMoveX(boardRoot, 0, 0.3f).SetDelay(0.2f).SetEase(ff::Ease::OutBounce).SetId(tweenId);
  if (bg) ff::UiTweens::Fade(bg, kBackdropAlpha, 0.5f).SetId(tweenId);
  // The back key takes the guarded path, so it does nothing while the panel refuses to close.
  if (PageManager* pm = PageManager::Instance()) pm->PageOpened(this, [this] { OnPanelCloseEndSlide(); });
}

void SlidePanel::OnCloseBeginSlide() {
  const ff::Input& in = ff::App::Current().GetInput();
  if (!in.PointerHeld() || (touches.empty() && !enableDrag)) return;
  const ff::Vec2 p = in.PointerPosition();
  touchDownPosition = {p.x, p.y, 0};
}

void SlidePanel::OnCloseSlide() {
  const ff::Input& in = ff::App::Current().GetInput();
  if (!in.PointerHeld() || (touches.empty() && !enableDrag) || !boardRoot) return;
  // Positive towards the panel's own side: with side -1, a pointer moving from 300 to 200 gives d
  // = 100. Dragging the other way gives a negative d and is ignored.
  const float d = static_cast<float>(side) * (in.PointerPosition().x - touchDownPosition.x);
  if (d < kThreshold) return;
  const ff::Vec3 p = boardRoot->LocalPosition();
  boardRoot->SetLocalPosition({static_cast<float>(side) * PixelsToUnits(d), p.y, p.z});
  if (d > kThrowOut) CloseBySlide();
}

void SlidePanel::OnCloseEndSlide() {
  if (!boardRoot) return;
  if (touches.empty()) {
    if (!enableDrag) return;
    enableDrag = false;
  }
  auto& tweens = ff::Tweens();
  // Stops any move still running on the panel, which would otherwise compete with the spring back
  // for its x.
  tweens.KillTarget(boardRoot);
  auto back = tweens.LocalMoveX(boardRoot, 0, 0.4f).SetEase(ff::Ease::OutBounce).SetId(tweenId);
  if (touches.empty()) back.OnComplete([this] { enableDrag = true; });
}

void SlidePanel::OnPanelCloseEndSlide() {
  if (!Guarded()) return;
  CloseBySlide();
}

void SlidePanel::CloseBySlide() {
  if (!boardRoot) return;
  if (touches.empty()) enableDrag = false;
  else SetTouchesInteractable(false);
  auto& tweens = ff::Tweens();
  tweens.KillTarget(boardRoot);
  auto out = tweens.LocalMoveX(boardRoot, static_cast<float>(side) * ScreenWidthUnits(50), 0.5f).SetId(tweenId);
  // CloseNow hangs on just one of the two 0.5 s tweens, so a close finishes once whether or not
  // there is a backdrop.
  if (bg) {
    tweens.KillTarget(bg);
    ff::UiTweens::Fade(bg, 0, 0.5f).SetId(tweenId).OnComplete([this] { CloseNow(); });
  } else {
    out.OnComplete([this] { CloseNow(); });
  }
}

void SlidePanel::CloseNow() {
  // Stops every tween with this id, so panels that can move at the same time need different ids.
  ff::Tweens().Kill(tweenId);
  if (content) content->SetActive(false);
  // The hold went with every level started under the page; it is given back once.
  if (GameManager* gm = lockHolder_.Get()) gm->ReleaseLock();
  // Forgetting the holder means a repeated CloseNow can't release the lock twice.
  lockHolder_.Reset();
  if (PageManager* pm = PageManager::Instance()) pm->PageClosed(this);
  if (onClosed) onClosed();
}

void SlidePanel::BindSlideRelays(UITouch& touch) {
  touch.OnBeginSlider().AddListener([this] { OnCloseBeginSlide(); });
  touch.OnSlider().AddListener([this] { OnCloseSlide(); });
  touch.OnEndSlider().AddListener([this] { OnCloseEndSlide(); });
}
