#pragma once
#include "input/EventSystem.h"
#include "scene/Component.h"
#include "ui/UiEvent.h"

// A touch surface: relays pointer down, up and exit and the three drag events to event
// lists that the scene or code subscribe to. It needs a raycast-target graphic on its
// node or below. A surface that is not interactable (or not active) relays nothing, so
// switching it off silences all six lists at once; only the primary button is relayed.
class UITouch : public ff::Component,
                public ff::IPointerDownHandler,
                public ff::IPointerUpHandler,
                public ff::IPointerExitHandler,
                public ff::IBeginDragHandler,
                public ff::IDragHandler,
                public ff::IEndDragHandler {
 public:
  // A parameterless event list that also keeps the pointer data of its latest relay.
  class TouchEvent : public ff::UiEvent {
   public:
    ff::PointerEventData eventData;
  };

  TouchEvent& OnTouchDown() { return m_OnTouchDown; }
  TouchEvent& OnTouchUp() { return m_OnTouchUp; }
  TouchEvent& OnTouchExit() { return m_OnTouchExit; }
  TouchEvent& OnBeginSlider() { return m_OnBeginSlide; }
  TouchEvent& OnSlider() { return m_OnSlide; }
  TouchEvent& OnEndSlider() { return m_OnEndSlide; }
  void SetOnTouchDown(TouchEvent e) { m_OnTouchDown = std::move(e); }
  void SetOnTouchUp(TouchEvent e) { m_OnTouchUp = std::move(e); }
  void SetOnTouchExit(TouchEvent e) { m_OnTouchExit = std::move(e); }
  void SetOnBeginSlider(TouchEvent e) { m_OnBeginSlide = std::move(e); }
  void SetOnSlider(TouchEvent e) { m_OnSlide = std::move(e); }
  void SetOnEndSlider(TouchEvent e) { m_OnEndSlide = std::move(e); }

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }

  void OnPointerDown(ff::PointerEventData& e) override { Relay(m_OnTouchDown, e); }
  void OnPointerUp(ff::PointerEventData& e) override { Relay(m_OnTouchUp, e); }
  void OnPointerExit(ff::PointerEventData& e) override { Relay(m_OnTouchExit, e); }
  void OnBeginDrag(ff::PointerEventData& e) override { Relay(m_OnBeginSlide, e); }
  void OnDrag(ff::PointerEventData& e) override { Relay(m_OnSlide, e); }
  void OnEndDrag(ff::PointerEventData& e) override { Relay(m_OnEndSlide, e); }

 private:
  void Relay(TouchEvent& list, const ff::PointerEventData& e);

  TouchEvent m_OnTouchDown;
  TouchEvent m_OnTouchUp;
  TouchEvent m_OnTouchExit;
  TouchEvent m_OnBeginSlide;
  TouchEvent m_OnSlide;
  TouchEvent m_OnEndSlide;
  bool interactable_ = true;
};
