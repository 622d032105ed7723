#pragma once
#include <functional>
#include <memory>
#include <string>

#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class AsyncOperation;
}

// The loading scene's one behaviour: from the frame after its first, starts the run's
// services (analytics, ads) and loads the game data; cycles the "LOADING." text and
// loads the game scene in the background, then lets it replace the loading scene once
// the data is in and the progress bar is full. A catalogue that cannot be used stops the
// program with one line and a failing exit status.
class LoadingController : public ff::Component {
 public:
  void Start() override;

  // The progress bar's fill, 0..1, and the text shown under it.
  float FillAmount() const { return fillAmount; }
  const std::string& LoadText() const { return loadText; }
  bool LoadDataComplete() const { return loadDataComplete; }

  // Where the bar and the text are drawn; the scene builder connects them.
  std::function<void(float)> onFillChanged;
  std::function<void(const std::string&)> onTextChanged;

  static constexpr const char* kGameScene = "GAME";

  // The data load the controller runs: LoadGameData unless replaced (tests time the
  // loading screen against loads of a chosen length).
  using DataLoader = std::function<ff::Routine(std::function<void()> done,
                                               std::function<void(const std::string&)> failed)>;
  static inline DataLoader dataLoader;
  // ApplicationModel::LoadOrInit, then the first level when it lies past the catalogue.
  static ff::Routine LoadGameData(std::function<void()> done, std::function<void(const std::string&)> failed);

 private:
  ff::Routine StartServices();
  ff::Routine LoadingText();
  ff::Routine LoadGameScene();
  void SetFillAmount(float fill);
  void SetLoadText(const std::string& text);
  void OnLoadFailed(const std::string& line);

  float fillAmount = 0;
  std::string loadText;
  std::shared_ptr<ff::AsyncOperation> async;
  bool loadDataComplete = false;
  bool loadFailed = false;
  bool enableWait = false;
  ff::RoutineHandle textRoutine;
};
