#include "presentation/GameAudioManager.h"

#include <string>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "model/ApplicationModel.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"

namespace {
GameAudioManager* gInstance = nullptr;
}  // namespace

GameAudioManager::GameAudioManager() {
  if (!gInstance) gInstance = this;
}

GameAudioManager::~GameAudioManager() {
  if (gInstance == this) gInstance = nullptr;
}

GameAudioManager* GameAudioManager::Instance() { return gInstance; }

void GameAudioManager::Start() {
  // The sound player outlives the loading scene (a root node is needed to move it).
  if (gInstance == this && NodePtr() && !GetNode().Parent())
    if (ff::SceneManager* scenes = ff::SceneManager::Current(); scenes && GetNode().GetScene() != &scenes->PersistentScene())
      scenes->DontDestroyOnLoad(NodePtr());
}

void GameAudioManager::CreateSources() {
  auto& audio = ff::AudioSystem::Instance();
  auto make = [&](const std::string& name) {
    ff::Node* child = GetNode().CreateChild(name);
    return child->AddComponent<ff::AudioSource>(audio.Clip(name));
  };
  gemList.clear();
  for (int i = 0; i < kGemCount; ++i) gemList.push_back(make("gem" + std::to_string(i)));
  button = make("button");
  completed = make("completed");
  flip = make("flip");
  gift = make("gift");
  gift02 = make("gift02");
  next = make("next");
  shake = make("shake");
  window01 = make("window01");
  window02 = make("window02");
  eatCrunch = make("eatCrunch");
  plateWobble = make("plateWobble");
  win = make("win");
  flyKey = make("flyKey");
  gemIdx = 0;
}

void GameAudioManager::PlaySource(ff::AudioSource* source) {
  if (!ApplicationModel::isOpenSound || !source) return;
  source->Play();
}

void GameAudioManager::PlayButton() { PlaySource(button); }
void GameAudioManager::PlayFlip() { PlaySource(flip); }
void GameAudioManager::PlayShake() { PlaySource(shake); }
void GameAudioManager::PlayWin() { PlaySource(win); }
void GameAudioManager::PlayEatCrunch() { PlaySource(eatCrunch); }
void GameAudioManager::PlayPlateWobble() { PlaySource(plateWobble); }
void GameAudioManager::PlayCompleted() { PlaySource(completed); }
void GameAudioManager::FlyKey() { PlaySource(flyKey); }
void GameAudioManager::PlayGift() { PlaySource(gift); }
void GameAudioManager::PlayGift02() { PlaySource(gift02); }
void GameAudioManager::PlayNext() { PlaySource(next); }
void GameAudioManager::PlaWindow01() { PlaySource(window01); }
void GameAudioManager::PlayWindwo02() { PlaySource(window02); }

void GameAudioManager::PlayGem() {
  if (!ApplicationModel::isOpenSound || gemList.empty()) return;
  if (gemIdx < 0 || gemIdx >= static_cast<int>(gemList.size())) gemIdx = 0;  // the list was changed
  PlaySource(gemList[gemIdx]);
  gemIdx = (gemIdx + 1) % static_cast<int>(gemList.size());
}
