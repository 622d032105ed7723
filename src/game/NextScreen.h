#pragma once

class GameManager;

// The choice of the screen after a won level: exactly one opens, and each leads on until
// the level-complete screen starts the next level. The key room comes first once three
// keys are held, then the surprise gift when it is due and its video is ready, else the
// level-complete screen. A scene built without the screens goes straight on.
class NextScreen {
 public:
  explicit NextScreen(GameManager& gm) : gm(gm) {}

  void NextScreenAfterPass();

 private:
  GameManager& gm;
};
