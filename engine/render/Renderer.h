#pragma once
#include <map>
#include <string>

#include "core/Math.h"
#include "render/Screen.h"
#include "render/Texture.h"

namespace ff {

class SceneManager;

// Draws the scenes' cameras one after another: for each camera, lowest depth first, its
// clear, its opaque meshes, its transparent meshes back to front, then the overlays on
// its layers. The GLES3 renderer draws for real; the null renderer keeps the headless
// platform working, counts frames and keeps texture bookkeeping.
class Renderer {
 public:
  Renderer();
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The most recently created renderer still alive (the platform's), or null.
  static Renderer* Current();

  // Draws a frame onto a surface of `width` x `height` pixels: the cameras into the
  // game's screen (Screen::View when the screen is of this surface, else all of it),
  // the backdrop colour around it.
  virtual void Render(SceneManager& scenes, int width, int height) = 0;
  void SetBackdrop(Color c) { backdrop_ = c; }
  Color Backdrop() const { return backdrop_; }
  // Writes the last rendered frame as a PNG; false when it cannot, with the reason in
  // `why` (for a caller whose log is switched off).
  virtual bool SaveScreenshot(const std::string& path, std::string& why) = 0;
  // The same, with the reason in the log.
  bool SaveScreenshot(const std::string& path);
  virtual int FramesRendered() const = 0;
  // Whether the last Render call drew and needs presenting; false when nothing on
  // screen had changed and the frame was skipped.
  virtual bool LastFrameDrawn() const { return true; }
  // Draw calls issued by the last frame drawn.
  virtual int DrawCalls() const { return 0; }

  // Textures for 2D drawing. Pixels are tightly packed rows from the top row down;
  // null pixels give a texture cleared to zero. `smooth` filters linearly, else nearest.
  // Returns kNoTexture (with a log line) for a bad size.
  virtual TextureHandle CreateTexture(int width, int height, TextureFormat format, const void* pixels,
                                      bool smooth = true) = 0;
  // Replaces a sub-rectangle (x, y from the top-left); false for an unknown texture or
  // a rectangle outside it.
  virtual bool UpdateTexture(TextureHandle texture, int x, int y, int width, int height, const void* pixels) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;

 protected:
  // Where the cameras draw on a surface of this size.
  static ScreenRect ViewOn(int width, int height);

 private:
  Color backdrop_{0, 0, 0, 1};
};

class NullRenderer : public Renderer {
 public:
  void Render(SceneManager&, int, int) override { ++frames_; }
  using Renderer::SaveScreenshot;
  bool SaveScreenshot(const std::string& path, std::string& why) override;
  int FramesRendered() const override { return frames_; }

  TextureHandle CreateTexture(int width, int height, TextureFormat format, const void* pixels,
                              bool smooth = true) override;
  bool UpdateTexture(TextureHandle texture, int x, int y, int width, int height, const void* pixels) override;
  void DestroyTexture(TextureHandle texture) override;
  size_t TextureCount() const { return textures_.size(); }

 private:
  struct Tex {
    int width, height;
    TextureFormat format;
  };
  int frames_ = 0;
  TextureHandle next_ = 1;
  std::map<TextureHandle, Tex> textures_;
};

}  // namespace ff
