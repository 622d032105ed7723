/*
 * Tracks press and hover from pointer events to choose the button's look, and runs the click
 * callbacks if it is interactable and active.
 */
#include "ui/Button.h"

namespace ff {

void Button::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
}

Color Button::VisualTint() const {
  if (!interactable_) return {0.72f, 0.72f, 0.72f, 0.6f};
  if (Pressed()) return {0.86f, 0.86f, 0.86f, 1};
  return {1, 1, 1, 1};
}

void Button::OnPointerDown(PointerEventData&) {
  if (!interactable_) return;
  // Hover is set too, so the pressed look shows even when no enter event came first.
  pressed_ = over_ = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Button::OnPointerEnter(PointerEventData&) { over_ = true; }
void Button::OnPointerExit(PointerEventData&) { over_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!interactable_ || !IsActiveAndEnabled()) return;
  onClick_.Invoke();
}

void Button::OnDisable() { pressed_ = over_ = false; }

}  // namespace ff
