/*
 * Filters pointer events and stores their data before listeners run.
 */
#include "ui/pages/UITouch.h"

void UITouch::Relay(TouchEvent& list, const ff::PointerEventData& e) {
  if (e.button != ff::PointerButton::Left) return;
  if (!IsActiveAndEnabled() || !interactable_) return;
  list.eventData = e;
  list.Invoke();
}
