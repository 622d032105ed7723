#pragma once
#include <string>

namespace ff {

class SceneManager;

// Draws the scenes' cameras one after another. The GLES3 renderer draws for real; the
// null renderer keeps the headless platform working and counts frames.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(SceneManager& scenes, int width, int height) = 0;
  // Writes the last rendered frame as a PNG; false (with a log line) when it cannot.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  virtual int FramesRendered() const = 0;
};

class NullRenderer : public Renderer {
 public:
  void Render(SceneManager&, int, int) override { ++frames_; }
  bool SaveScreenshot(const std::string& path) override;
  int FramesRendered() const override { return frames_; }

 private:
  int frames_ = 0;
};

}  // namespace ff
