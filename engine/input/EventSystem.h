#pragma once
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "input/Input.h"

namespace ff {

class Node;

enum class PointerButton { Left, Right, Middle };

// What a UI element is told about the pointer. Positions are screen pixels, origin
// bottom-left; `delta` is the movement since the previous event of this press.
struct PointerEventData {
  Vec2 position{0};
  Vec2 delta{0};
  Vec2 pressPosition{0};
  PointerButton button = PointerButton::Left;
  bool dragging = false;
  Vec2 scrollDelta{0};  // wheel notches of a scroll event
  // The element under the pointer when pressed, the one that took the press and the one
  // being dragged (any may be null).
  Node* pointerEnter = nullptr;
  Node* pointerPress = nullptr;
  Node* pointerDrag = nullptr;
};

// Components implement the interfaces of the events they want. The event system looks
// for a handler on the element hit and then up its parents, like a bubbling event.
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Something that can say which UI elements lie under a screen point (a canvas).
class IRaycaster {
 public:
  virtual ~IRaycaster() = default;
  // Appends the elements under `screen`, topmost first.
  virtual void Raycast(Vec2 screen, std::vector<Node*>& hits) = 0;
  // Raycasters with a higher order are in front.
  virtual int RaycastOrder() const = 0;
};

// Turns the frame's raw primary-pointer events into UI events: down, up, click, enter,
// exit, begin-drag, drag and end-drag, delivered to the topmost element under the
// pointer. Hover follows a finger: it starts at the press, follows the pointer while
// held and ends (with exit) at the release.
class EventSystem {
 public:
  // The one the app feeds each frame.
  static EventSystem& Current();

  // A drag begins once the pointer has moved this many pixels from the press.
  int DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  void AddRaycaster(IRaycaster* r);
  void RemoveRaycaster(IRaycaster* r);

  // Delivers this frame's events (called by the app right after the input poll).
  void Process(const std::vector<PointerEvent>& events);
  void ProcessEvent(const PointerEvent& e);

  // The topmost UI element under a screen point, or null.
  Node* RaycastTop(Vec2 screen);
  bool IsPointerOverUi(Vec2 screen) { return RaycastTop(screen) != nullptr; }
  bool PointerPressed() const { return pressed_; }
  // Drops the current press without sending anything (scene changes, tests).
  void Reset();

 private:
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);
  void Scroll(Vec2 p, Vec2 delta);
  void UpdateHover(Node* hit);
  void ExitAll();

  int dragThreshold_ = 10;
  std::vector<IRaycaster*> raycasters_;
  // RaycastTop's lists, kept so a pointer moving every frame does not allocate.
  std::vector<IRaycaster*> raycastOrder_;
  std::vector<Node*> raycastHits_;
  // UpdateHover's lists, for the same reason; the handlers it calls never reach it again
  // (only a frame's input does).
  std::vector<Node*> hoverChain_, hoverOld_;
  bool pressed_ = false;
  PointerEventData data_;
  Weak<Node> enter_;               // the element hit now
  std::vector<Weak<Node>> hovered_;  // it and its parents
  Weak<Node> press_;
  Weak<Node> drag_;
  Weak<Node> clickTarget_;
};

}  // namespace ff
