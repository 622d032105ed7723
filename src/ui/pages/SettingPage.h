#pragma once
#include "scene/Component.h"
#include "ui/IconPen.h"

namespace ff {
class Image;
class Node;
class Text;
}  // namespace ff
class SlidePanel;
class UITouch;

// The settings panel: a sound switch, a vibration switch and the language. It slides in over the board
// from the left and is dragged back out to the left (or closed by a tap on the backdrop);
// it has no close button. Each switch, and each tap on the language, writes its setting at once; the sound player and
// the haptics gate read the settings themselves.
class SettingPage : public ff::Component {
 public:
  ff::Image* soundSwitchImg = nullptr;
  ff::Image* vibrateSwitchImg = nullptr;
  ff::Text* languageCodeText = nullptr;  // on the language row's chip
  ff::Text* languageNameText = nullptr;  // the language in its own words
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
  // The next language of the list: spoken at once, stored, and the analytics user
  // property "language" set to it.
  void OnLanguageClick();
  // Bound to the relays of both touch surfaces.
  void OnCloseBeginSlide();
  void OnCloseSlide();
  void OnCloseEndSlide();
  void OnPanelCloseEndSlide();

 private:
  void ShowSwitches();
};
