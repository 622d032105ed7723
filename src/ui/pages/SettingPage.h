#pragma once
#include "scene/Component.h"
#include "ui/IconPen.h"

namespace ff {
class Image;
class Node;
}  // namespace ff
class SlidePanel;
class UITouch;

// The settings panel: a sound switch and a vibration switch. It slides in over the board
// from the left and is dragged back out to the left (or closed by a tap on the backdrop);
// it has no close button. Each switch writes its setting at once; the sound player and
// the haptics gate read the settings themselves.
class SettingPage : public ff::Component {
 public:
  ff::Image* soundSwitchImg = nullptr;
  ff::Image* vibrateSwitchImg = nullptr;
  ff::IconDrawer switchClose = nullptr;  // how a switch that is off looks
  ff::IconDrawer switchOpen = nullptr;   // how a switch that is on looks
  UITouch* coverTouch = nullptr;         // the backdrop around the panel
  UITouch* panelTouch = nullptr;         // the panel itself
  // The slide-in, the drag to close and the board lock (panel, backdrop, content).
  SlidePanel* slide = nullptr;

  bool IsOpen() const;
  void Open();
  void OnSoundBtnClick();
  void OnVibrationClick();
  // Bound to the relays of both touch surfaces.
  void OnCloseBeginSlide();
  void OnCloseSlide();
  void OnCloseEndSlide();
  void OnPanelCloseEndSlide();

 private:
  void ShowSwitches();
};
