#pragma once
#include "platform/HeadlessPlatform.h"
#include "render/GlRecorder.h"
#include "render/GlRenderer.h"

namespace ff {

// The headless platform drawing with the GL renderer into recorded GL calls instead of a
// driver: every frame runs the real renderer (scene walk, culling, draw lists, state and
// uniform updates, draw calls) for measuring our own render CPU and checking what a
// frame sends to the GPU.
class RecordedGlPlatform : public HeadlessPlatform {
 public:
  RecordedGlPlatform(int width = 1080, int height = 1920, float dpi = 440);

  Renderer& GetRenderer() override { return gl_; }
  GlRenderer& Gl() { return gl_; }
  GlRecorder& Recorder() { return recorder_; }

 private:
  GlRecorder recorder_;  // first in, last out: it outlives the renderer's clean-up calls
  GlRenderer gl_;
};

}  // namespace ff
