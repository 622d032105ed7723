/*
 * Opens and closes a page through its animator clips and tells PageManager when the page is shown
 * and when it is gone.
 */
#include "ui/pages/BasePage.h"

#include "scene/Node.h"
#include "ui/Animator.h"
#include "ui/pages/PageManager.h"

bool BasePage::IsOpen() const { return content && content->ActiveSelf(); }

void BasePage::BindAnimator() {
  // Open and Close both call this; bound_ keeps the same animator from getting its listeners
  // twice, which would report one closing twice.
  if (!_animator || bound_ == _animator) return;
  bound_ = _animator;
  _animator->AddEventListener("OpenAnimationComplete", [this] { OpenAnimationComplete(); });
  _animator->AddEventListener("CloseAnimationComplete", [this] { CloseAnimationComplete(); });
}

void BasePage::Open() {
  if (!content || IsOpen()) return;
  BindAnimator();
  if (_animator) _animator->Play("open", -1, 0);
  content->SetActive(true);
  if (PageManager* pm = PageManager::Instance()) pm->PageOpened(this, [this] { Close(); });
}

void BasePage::Close() {
  BindAnimator();
  if (_animator) _animator->Play("close", -1, 0);
}

void BasePage::CloseAnimationComplete() {
  if (content) content->SetActive(false);
  if (PageManager* pm = PageManager::Instance()) pm->PageClosed(this);
}
