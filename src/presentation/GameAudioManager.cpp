/*
 * Owns the game's sound effects and plays them on request. UseGameSounds teaches the audio system
 * to render a clip from its recipe; CreateSources relies on that to give each effect a child node
 * with a source. The play methods then go through PlaySource, where the sound setting is checked,
 * while gems also rotate through a list. The first manager constructed becomes the shared
 * instance.
 */
#include "presentation/GameAudioManager.h"

#include <string>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "model/ApplicationModel.h"
#include "presentation/sound/SoundRecipes.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"

namespace {
GameAudioManager* gInstance = nullptr;
}  // namespace

GameAudioManager::GameAudioManager() {
  // A later manager leaves the instance alone; it can still play through its own pointer.
  if (!gInstance) gInstance = this;
}

GameAudioManager::~GameAudioManager() {
  // Only the registered manager clears the pointer, so destroying a second one does not cut
  // callers off from the first.
  if (gInstance == this) gInstance = nullptr;
}

GameAudioManager* GameAudioManager::Instance() { return gInstance; }

// A manager that is not the instance, has a parent or already sits in the persistent scene stays
// where it is.
void GameAudioManager::Start() {
  // The sound player outlives the loading scene (a root node is needed to move it).
  if (gInstance == this && NodePtr() && !GetNode().Parent())
    if (ff::SceneManager* scenes = ff::SceneManager::Current(); scenes && GetNode().GetScene() != &scenes->PersistentScene())
      scenes->DontDestroyOnLoad(NodePtr());
}

namespace {
// Each sound's clip name and the source it plays from (the gems apart: a list).
struct Sound {
  const char* name;
  ff::AudioSource* GameAudioManager::*source;
};
// Each name is both the clip looked up and the child node's name, so it has to match a recipe. The
// member pointer lets CreateSources fill the fields in one loop.
constexpr Sound kSounds[] = {
    {"button", &GameAudioManager::button},     {"completed", &GameAudioManager::completed},
    {"flip", &GameAudioManager::flip},         {"gift", &GameAudioManager::gift},
    {"gift02", &GameAudioManager::gift02},     {"next", &GameAudioManager::next},
    {"shake", &GameAudioManager::shake},       {"window01", &GameAudioManager::window01},
    {"window02", &GameAudioManager::window02}, {"eatCrunch", &GameAudioManager::eatCrunch},
    {"plateWobble", &GameAudioManager::plateWobble}, {"win", &GameAudioManager::win},
    {"flyKey", &GameAudioManager::flyKey},
};
}  // namespace

std::vector<std::string> GameAudioManager::ClipNames() {
  std::vector<std::string> names;
  for (const sfx::ClipRecipe& r : sfx::AllClips()) names.emplace_back(r.name);
  return names;
}

void GameAudioManager::UseGameSounds() {
  // The maker captures nothing, so it does not depend on any manager being alive.
  ff::AudioSystem::Instance().SetClipMaker([](const std::string& name, std::string& error) -> std::shared_ptr<ff::AudioClip> {
    const sfx::ClipRecipe* recipe = sfx::FindClip(name);
    if (!recipe) {
      error = "no sound named \"" + name + "\"";
      return nullptr;
    }
    return ff::AudioClip::FromSamples(name, sfx::RenderClip(*recipe).Pcm16(), sfx::kSampleRate, 1);
  });
}

void GameAudioManager::CreateSources() {
  // Has to come before the first Clip call below, since those clips are made from the recipes.
  UseGameSounds();
  auto& audio = ff::AudioSystem::Instance();
  auto make = [&](const std::string& name) {
    ff::Node* child = GetNode().CreateChild(name);
    return child->AddComponent<ff::AudioSource>(audio.Clip(name));
  };
  gemList.clear();
  for (int i = 0; i < kGemCount; ++i) gemList.push_back(make("gem" + std::to_string(i)));
  for (const Sound& s : kSounds) this->*s.source = make(s.name);
  gemIdx = 0;
}

void GameAudioManager::PlaySource(ff::AudioSource* source) {
  // A null source is skipped silently, so effects may be requested before the sources exist.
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

// With sound off it returns before touching the index, so the sequence resumes where it stopped.
// The empty check also protects the modulo below from a zero size.
void GameAudioManager::PlayGem() {
  if (!ApplicationModel::isOpenSound || gemList.empty()) return;
  if (gemIdx < 0 || gemIdx >= static_cast<int>(gemList.size())) gemIdx = 0;  // the list was changed
  PlaySource(gemList[gemIdx]);
  // Wraps at the end of the list: with five sources, index 4 is followed by (4 + 1) % 5 = 0.
  gemIdx = (gemIdx + 1) % static_cast<int>(gemList.size());
}
