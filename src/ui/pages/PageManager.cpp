/*
 * Gives the game scene one manager to reach its pages through, and forwards the game flow's
 * requests to whichever pages are set. Open pages form a stack of weak references, newest last;
 * dead entries are dropped before the stack is read, so a destroyed page can't receive the back
 * key.
 */
#include "ui/pages/PageManager.h"

#include <algorithm>

#include "core/Log.h"
#include "scene/Node.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"

namespace {
ff::Weak<PageManager> gInstance;
}  // namespace

PageManager* PageManager::Instance() { return gInstance.Get(); }

void PageManager::Awake() {
  if (PageManager* live = gInstance.Get(); live && live != this) {
    ff::Log::Debug("a second PageManager on '{}' is destroyed", GetNode().Name());
    ff::Node::Destroy(NodePtr());
    return;
  }
  gInstance = this;
  BecomeCurrent();
}

void PageManager::SetUndoInteractable(bool on) {
  if (gamePage) gamePage->InteractableUnDo(on);
}

void PageManager::FlyKey(ff::Vec3 screenPosition) {
  if (gamePage) gamePage->FlyKey(screenPosition);
}

bool PageManager::Has(AfterWin screen) const {
  switch (screen) {
    case AfterWin::KEY_ROOM: return keyRewardPage;
    case AfterWin::SURPRISE_GIFT: return surpriseGiftPage;
    case AfterWin::LEVEL_COMPLETE: return gamePassPage;
  }
  return false;
}

void PageManager::Open(AfterWin screen) {
  switch (screen) {
    case AfterWin::KEY_ROOM:
      if (keyRewardPage) keyRewardPage->Open();
      break;
    case AfterWin::SURPRISE_GIFT:
      if (surpriseGiftPage) surpriseGiftPage->Open();
      break;
    case AfterWin::LEVEL_COMPLETE:
      if (gamePassPage) gamePassPage->Open();
      break;
  }
}

void PageManager::DropDead() {
  std::erase_if(open_, [](const OpenPage& p) { return !p.page.Alive(); });
}

// Removing the page first keeps one entry per page and moves a reopened one to the top: A, B, then
// A again leaves B, A.
void PageManager::PageOpened(ff::Component* page, std::function<void()> closeByBack) {
  PageClosed(page);
  open_.push_back({page, std::move(closeByBack)});
}

void PageManager::PageClosed(ff::Component* page) {
  std::erase_if(open_, [page](const OpenPage& p) { return !p.page.Alive() || p.page.Get() == page; });
}

// The entry isn't popped here; it leaves when the page reports PageClosed, which may come only
// after its closing animation. True therefore means a page was on top, not that it has already
// closed.
bool PageManager::CloseTopPage() {
  DropDead();
  if (open_.empty()) return false;
  // A copy: the page may report its closing (and change the list) from inside.
  std::function<void()> close = open_.back().closeByBack;
  if (close) close();
  return true;
}

size_t PageManager::OpenPageCount() {
  DropDead();
  return open_.size();
}
