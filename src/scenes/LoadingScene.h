#pragma once

namespace ff {
class Scene;
}

// Builds the loading scene: the title, the progress bar, the "LOADING." text, the
// loading controller and the services that live for the whole run.
class LoadingScene {
 public:
  static void Build(ff::Scene& scene);
};
