#include "input/EventSystem.h"

#include <algorithm>

#include "scene/Component.h"
#include "scene/Node.h"

namespace ff {
namespace {

// Active components of exactly this node implementing T, held weakly so a handler that
// destroys another mid-delivery is safe.
template <class T>
std::vector<Weak<Component>> HandlersOn(Node* node) {
  std::vector<Weak<Component>> out;
  if (!node) return out;
  for (auto& c : node->Components())
    if (dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) out.emplace_back(c.get());
  return out;
}

// The first node from `node` up its parents with an active handler T.
template <class T>
Node* HandlerNode(Node* node) {
  for (Node* n = node; n; n = n->Parent())
    if (!HandlersOn<T>(n).empty()) return n;
  return nullptr;
}

template <class T, class F>
void Send(Node* node, F&& call) {
  for (Weak<Component>& w : HandlersOn<T>(node))
    if (Component* c = w.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<T*>(c));
}

}  // namespace

EventSystem& EventSystem::Current() {
  static EventSystem system;
  return system;
}

void EventSystem::AddRaycaster(IRaycaster* r) {
  if (std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) raycasters_.push_back(r);
}

void EventSystem::RemoveRaycaster(IRaycaster* r) {
  raycasters_.erase(std::remove(raycasters_.begin(), raycasters_.end(), r), raycasters_.end());
}

Node* EventSystem::RaycastTop(Vec2 screen) {
  std::vector<IRaycaster*>& order = raycastOrder_;
  order.assign(raycasters_.begin(), raycasters_.end());
  // Stable (of two raycasters with the same order, the later registered is in front),
  // and by insertion: there are a handful, and std::stable_sort takes a heap buffer.
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && order[j - 1]->RaycastOrder() > order[j]->RaycastOrder(); --j)
      std::swap(order[j - 1], order[j]);
  std::vector<Node*>& hits = raycastHits_;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    hits.clear();
    (*it)->Raycast(screen, hits);
    if (!hits.empty()) return hits.front();
  }
  return nullptr;
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) ProcessEvent(e);
}

void EventSystem::ProcessEvent(const PointerEvent& e) {
  switch (e.type) {
    case PointerEventType::Down: Down(e.position); break;
    case PointerEventType::Move: Move(e.position); break;
    case PointerEventType::Up: Up(e.position); break;
    case PointerEventType::Scroll: Scroll(e.position, e.scroll); break;
  }
}

void EventSystem::Reset() {
  pressed_ = false;
  data_ = {};
  enter_.Reset();
  hovered_.clear();
  press_.Reset();
  drag_.Reset();
}

void EventSystem::UpdateHover(Node* hit) {
  std::vector<Node*>& chain = hoverChain_;
  chain.clear();
  for (Node* n = hit; n; n = n->Parent()) chain.push_back(n);
  std::vector<Node*>& old = hoverOld_;
  old.clear();
  for (auto& w : hovered_)
    if (Node* n = w.Get()) old.push_back(n);
  enter_ = hit;
  data_.pointerEnter = hit;
  // Exits deepest first, then enters from the outside in, as a finger crosses borders.
  for (Node* n : old)
    if (std::find(chain.begin(), chain.end(), n) == chain.end())
      Send<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (std::find(old.begin(), old.end(), *it) == old.end())
      Send<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
  hovered_.assign(chain.begin(), chain.end());
}

void EventSystem::ExitAll() {
  std::vector<Weak<Node>> old = std::move(hovered_);
  hovered_.clear();
  enter_.Reset();
  data_.pointerEnter = nullptr;
  for (auto& w : old)
    if (Node* n = w.Get()) Send<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
}

void EventSystem::Down(Vec2 p) {
  if (pressed_) Up(data_.position);  // a lost release: finish the old press first
  pressed_ = true;
  data_ = {};
  data_.position = data_.pressPosition = p;
  Node* hit = RaycastTop(p);
  UpdateHover(hit);

  Node* press = HandlerNode<IPointerDownHandler>(hit);
  clickTarget_ = HandlerNode<IPointerClickHandler>(hit);
  if (!press) press = clickTarget_.Get();
  press_ = press;
  drag_ = HandlerNode<IDragHandler>(hit);
  data_.pointerPress = press;
  data_.pointerDrag = drag_.Get();
  Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Move(Vec2 p) {
  if (!pressed_) return;
  data_.delta = p - data_.position;
  data_.position = p;
  UpdateHover(RaycastTop(p));

  Node* drag = drag_.Get();
  if (!drag) return;
  if (!data_.dragging) {
    const Vec2 d = p - data_.pressPosition;
    const float t = static_cast<float>(dragThreshold_);
    if (glm::dot(d, d) < t * t) return;
    data_.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    if (!(drag = drag_.Get())) return;
  }
  if (data_.delta == Vec2(0)) return;
  // A drag taken by another element than the pressed one releases the press (no click).
  if (Node* press = press_.Get(); press && press != drag) {
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    press_.Reset();
    clickTarget_.Reset();
    data_.pointerPress = nullptr;
  }
  Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Up(Vec2 p) {
  if (!pressed_) return;
  pressed_ = false;
  data_.delta = p - data_.position;
  data_.position = p;
  Node* hit = RaycastTop(p);
  UpdateHover(hit);

  Node* press = press_.Get();
  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  // A click is a release over the element that took the press.
  Node* clickUnder = HandlerNode<IPointerClickHandler>(hit);
  if (press && clickUnder == press && clickTarget_.Get() == press)
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  if (data_.dragging)
    if (Node* drag = drag_.Get()) Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  data_.dragging = false;
  ExitAll();
  press_.Reset();
  drag_.Reset();
  clickTarget_.Reset();
  data_.pointerPress = data_.pointerDrag = nullptr;
}

// The wheel goes to the scroll handler under the mouse, whether or not a press is on.
void EventSystem::Scroll(Vec2 p, Vec2 delta) {
  Node* target = HandlerNode<IScrollHandler>(RaycastTop(p));
  if (!target) return;
  PointerEventData e;
  e.position = p;
  e.scrollDelta = delta;
  e.pointerEnter = target;
  Send<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

}  // namespace ff
