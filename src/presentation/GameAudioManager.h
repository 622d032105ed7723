#pragma once
#include <string>
#include <vector>

#include "scene/Component.h"

namespace ff {
class AudioSource;
}

// Plays every sound effect of the game from its own sources, one operation per effect.
// Each operation checks the player's sound setting (ApplicationModel::isOpenSound)
// first, so callers never do. Reached
// through Instance(), the first one created; its node survives scene loads.
class GameAudioManager : public ff::Component {
 public:
  // How many gem sounds there are (gem0 .. gem4, rising).
  static constexpr int kGemCount = 5;

  GameAudioManager();
  ~GameAudioManager() override;
  // The first manager created, for the whole run; null before one exists.
  static GameAudioManager* Instance();

  // Sources, in scene order; set by CreateSources() or by the scene.
  std::vector<ff::AudioSource*> gemList;
  ff::AudioSource* button = nullptr;
  ff::AudioSource* completed = nullptr;
  ff::AudioSource* flip = nullptr;
  ff::AudioSource* gift = nullptr;
  ff::AudioSource* gift02 = nullptr;
  ff::AudioSource* next = nullptr;
  ff::AudioSource* shake = nullptr;
  ff::AudioSource* window01 = nullptr;
  ff::AudioSource* window02 = nullptr;
  ff::AudioSource* eatCrunch = nullptr;
  ff::AudioSource* plateWobble = nullptr;
  ff::AudioSource* win = nullptr;
  ff::AudioSource* flyKey = nullptr;

  // The clips of every sound: the names of the synthesiser's recipes.
  static std::vector<std::string> ClipNames();
  // Has the audio system make each clip from its recipe (safe on its worker); null with
  // an error for a name without one. Done by CreateSources, and by start-up before it
  // hands the clips to the background opening.
  static void UseGameSounds();
  // Gives every sound a child node with its source, playing the synthesised clips.
  void CreateSources();
  // Index of the next gem sound.
  int GemIdx() const { return gemIdx; }

  void PlayButton();
  void PlayFlip();
  void PlayShake();
  void PlayWin();
  void PlayEatCrunch();
  void PlayPlateWobble();
  void PlayCompleted();
  void FlyKey();
  void PlayGift();
  void PlayGift02();
  // The next gem sound in turn, so a run of landing coins cycles through them.
  void PlayGem();
  void PlayCollectCoinSound() { PlayGem(); }
  void PlayNext();
  void PlaWindow01();
  void PlayWindwo02();

  void Start() override;

 private:
  void PlaySource(ff::AudioSource* source);

  int gemIdx = 0;
};
