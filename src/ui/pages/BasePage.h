#pragma once
#include "scene/Component.h"

namespace ff {
class Animator;
class Node;
}  // namespace ff

// A page whose opening and closing are animator clips: "open" plays as the content
// appears; "close" plays and its clip hides the content at its end (the clip's
// "CloseAnimationComplete" event). Without an animator a page opens at once and Close
// leaves it showing: only the clip can hide it.
class BasePage : public ff::Component {
 public:
  ff::Animator* _animator = nullptr;  // may be absent
  ff::Node* content = nullptr;

  bool IsOpen() const;
  void Open();
  void Close();
  // Animation events of the page's own clips.
  void OpenAnimationComplete() {}
  void CloseAnimationComplete();

 private:
  void BindAnimator();
  ff::Animator* bound_ = nullptr;
};
