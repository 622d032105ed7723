#pragma once
#include "core/Math.h"
#include "input/EventSystem.h"
#include "scene/Component.h"
#include "ui/UiEvent.h"

namespace ff {

// A pressable UI element. It needs a raycast-target graphic on its node or below it.
// While pressed (and the finger is still over it) it is drawn a little smaller and darker;
// a release over it runs `OnClick`. A button that is not interactable ignores the pointer
// and is drawn greyed.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
 public:
  static constexpr float kPressedScale = 0.93f;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  UiEvent& OnClick() { return onClick_; }
  // Pressed and with the pointer over it.
  bool Pressed() const { return pressed_ && over_; }

  // How the canvas draws it now.
  float VisualScale() const { return Pressed() && interactable_ ? kPressedScale : 1.0f; }
  Color VisualTint() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool over_ = false;
  UiEvent onClick_;
};

}  // namespace ff
