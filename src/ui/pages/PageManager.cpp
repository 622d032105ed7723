#include "ui/pages/PageManager.h"

#include <algorithm>

#include "core/Log.h"
#include "scene/Node.h"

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
}

void PageManager::DropDead() {
  std::erase_if(open_, [](const OpenPage& p) { return !p.page.Alive(); });
}

void PageManager::PageOpened(ff::Component* page, std::function<void()> closeByBack) {
  PageClosed(page);
  open_.push_back({page, std::move(closeByBack)});
}

void PageManager::PageClosed(ff::Component* page) {
  std::erase_if(open_, [page](const OpenPage& p) { return !p.page.Alive() || p.page.Get() == page; });
}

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
