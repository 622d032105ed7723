#include "ui/pages/SettingPage.h"

#include "model/ApplicationModel.h"
#include "presentation/GameAudioManager.h"
#include "presentation/HapticsGate.h"
#include "ui/Image.h"
#include "ui/pages/SlidePanel.h"

namespace {
void PlayButtonSound() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
}
}  // namespace

bool SettingPage::IsOpen() const { return slide && slide->IsOpen(); }

void SettingPage::Open() {
  if (!slide || IsOpen()) return;
  slide->SlideIn();
  ShowSwitches();
}

void SettingPage::ShowSwitches() {
  if (soundSwitchImg) soundSwitchImg->SetIcon(ApplicationModel::IsOpenSound() ? switchOpen : switchClose);
  if (vibrateSwitchImg) vibrateSwitchImg->SetIcon(ApplicationModel::IsOpenVibrations() ? switchOpen : switchClose);
}

void SettingPage::OnSoundBtnClick() {
  // The click comes before the switch: turning sound off clicks, turning it on is silent.
  PlayButtonSound();
  ApplicationModel::SetIsOpenSound(!ApplicationModel::IsOpenSound());
  ShowSwitches();
}

void SettingPage::OnVibrationClick() {
  PlayButtonSound();
  const bool on = !ApplicationModel::IsOpenVibrations();
  ApplicationModel::SetIsOpenVibrations(on);
  ShowSwitches();
  // The setting is on before the pulse, so switching on is confirmed by one.
  if (on) HapticsGate::MediumImpact();
}

void SettingPage::OnCloseBeginSlide() {
  if (slide) slide->OnCloseBeginSlide();
}
void SettingPage::OnCloseSlide() {
  if (slide) slide->OnCloseSlide();
}
void SettingPage::OnCloseEndSlide() {
  if (slide) slide->OnCloseEndSlide();
}
void SettingPage::OnPanelCloseEndSlide() {
  if (slide) slide->OnPanelCloseEndSlide();
}
