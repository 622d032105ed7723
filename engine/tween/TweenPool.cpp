/*
 * Hands out tween slots by index and takes them back for reuse. Allocate takes an index from
 * free_, or grows the pool, and lists it in active_; Sweep compacts that list and passes dead
 * slots to Free, which returns their indices to free_. A handle matches a slot through its
 * generation, which moves on when the tween dies.
 */
#include "tween/TweenManager.h"

#include "tween/TweenSlots.h"

// TweenManager: the slot pool: handles resolved to slots, interned ids, allocation and recycling.
namespace ff {
using namespace tween_slots;

TweenManager::Hot* TweenManager::Resolve(const TweenRef& ref) const {
  if (ref.manager_ != this || ref.index_ >= capacity_) return nullptr;
  Hot& h = H(ref.index_);
  return M(ref.index_).generation == ref.generation_ && h.state == kAlive ? &h : nullptr;
}

uint32_t TweenManager::FindId(std::string_view id) const {
  for (size_t k = 0; k < ids_.size(); ++k)
    if (ids_[k] == id) return static_cast<uint32_t>(k + 1);
  return 0;
}

// A key is the position in ids_ plus one, which leaves 0 to mean no id.
uint32_t TweenManager::InternId(std::string_view id) {
  if (id.empty()) return 0;
  if (uint32_t key = FindId(id)) return key;
  ids_.emplace_back(id);
  return static_cast<uint32_t>(ids_.size());
}

void TweenManager::AddChunk() {
  heads_.push_back(std::make_unique<ChunkHead>());
  chunks_.push_back(std::make_unique<Chunk>());
}

void TweenManager::Reserve(size_t count) {
  active_.reserve(count);
  free_.reserve(count);
  std::vector<uint32_t> added;
  while (capacity_ < count) {
    if ((capacity_ & (kChunkSize - 1)) == 0) AddChunk();
    added.push_back(capacity_++);
  }
  // Popped from the back: lowest index first, so the pool fills in memory order.
  free_.insert(free_.end(), added.rbegin(), added.rend());
}

uint32_t TweenManager::Allocate() {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    if ((capacity_ & (kChunkSize - 1)) == 0) AddChunk();
    i = capacity_++;
  }
  Hot& h = H(i);
  // Only the hot record is reset here; Free has already emptied the cold one of a reused slot.
  h = Hot{};
  h.state = kAlive;
  active_.push_back(i);
  return i;
}

void TweenManager::Free(uint32_t i) {
  Hot& h = H(i);
  if (h.state == kFree) return;
  Cold& c = C(i);
  if (h.kind == kSequence)
    for (const Entry& e : c.entries)
      if (HasChild(e.op)) Free(e.child);
  // MarkDead has already raised the generation of a dead slot; one freed while alive needs it
  // here, or old handles would match the slot's next tween.
  if (h.state == kAlive) ++M(i).generation;
  c.onComplete.Reset();
  c.onUpdate.Reset();
  c.onStart.Reset();
  c.getter.Reset();
  c.run = nullptr;
  S(i).Reset();
  c.entries.clear();  // keeps capacity: the next sequence in this slot does not allocate
  c.path.clear();
  c.pathLength.clear();
  c.seqDuration = 0;
  c.lastTime = 0;
  c.lastLoop = 0;
  c.parent = kNone;
  M(i).target.Reset();
  M(i).id = 0;
  h.flags = 0;
  h.state = kFree;
  free_.push_back(i);
}

void TweenManager::Sweep() {
  sweepPending_ = false;
  size_t w = 0;
  // Compacts in place, as w never passes k. A child freed by its sequence earlier in this loop is
  // kFree with no flags, so it matches neither branch and drops out.
  for (size_t k = 0; k < active_.size(); ++k) {
    const uint32_t i = active_[k];
    Hot& h = H(i);
    if (h.flags & kNested) continue;  // owned by its sequence from now on
    if (h.state == kAlive)
      active_[w++] = i;
    else if (h.state == kDead)
      Free(i);
  }
  active_.resize(w);
}

}  // namespace ff
