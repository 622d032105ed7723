/*
 * Connects the settings panel's controls to the stored settings and leaves all movement to
 * SlidePanel. Each tap changes a setting and then redraws the whole panel from the current values,
 * so no copy of them is kept here.
 */
#include "ui/pages/SettingPage.h"

#include <cstdio>

#include "model/ApplicationModel.h"
#include "model/Texts.h"
#include "presentation/GameAudioManager.h"
#include "presentation/HapticsGate.h"
#include "prefs/Prefs.h"
#include "services/analytics/AnalyticsManager.h"
#include "ui/Image.h"
#include "ui/Text.h"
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
  for (const Texts::Language& l : Texts::Languages()) {
    if (Texts::Current() != l.code) continue;
    if (languageNameText) languageNameText->SetText(l.name);
    std::string code = l.code;
    // Keeps the part before the hyphen: "pt-br" gives "PT". Without a hyphen, find returns npos
    // and substr keeps the whole code. The shift below is right only for lowercase ASCII letters.
    code = code.substr(0, code.find('-'));
    for (char& c : code) c = static_cast<char>(c - 'a' + 'A');
    if (languageCodeText) languageCodeText->SetText(code);
  }
}

void SettingPage::OnLanguageClick() {
  PlayButtonSound();
  const auto& list = Texts::Languages();
  // Stays 0 if the current language isn't listed, so the tap picks the first one. After the last
  // the choice wraps: with three languages, index 2 gives (2 + 1) % 3 = 0. The list must not be
  // empty.
  size_t next = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (Texts::Current() == list[i].code) next = (i + 1) % list.size();
  std::string error;
  // Storing and reporting come after this check, so a language that fails to load is never saved
  // as the player's choice.
  if (!Texts::Use(list[next].code, error)) {
    // A catalogue gone from the data folder: the game keeps speaking the one it has.
    std::fprintf(stderr, "flipfeast: %s\n", error.c_str());
    return;
  }
  ff::Prefs::Default().SetString(Texts::kLanguageKey, Texts::Current());
  AnalyticsManager::SetUserProperty("language", Texts::Current());
  ShowSwitches();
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
