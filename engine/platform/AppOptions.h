#pragma once
#include <cstdint>
#include <string>

#include "core/Math.h"

namespace ff {

// How the program was asked to run; filled from the command line by the game.
struct AppOptions {
  std::string appName = "app";  // prefix of the platform's own stderr lines, name of the profile folder
  std::string title = "App";    // window title
  bool headless = false;   // null renderer and audio, exact 1/30 s frames, no sleeping
  bool offscreen = false;  // real rendering without a display
  int frames = -1;         // stop after this many frames; -1 runs until quit
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string profileDir;  // empty: the per-user data folder
  std::string dataDir;     // empty: the built-in data folder
  int width = 540;
  int height = 960;
  // The widest shape (width / height) the game lays out in: a wider window shows a centred
  // column of this shape with the backdrop beside it. 0: the game takes any shape.
  float maxAspect = 0;
  Color backdrop{0, 0, 0, 1};
  std::string screenshot;  // PNG written from the last rendered frame at exit
  bool showFps = false;
  bool gallery = false;
  bool autoplay = false;
  int levels = -1;         // with autoplay: stop after this many won levels
  std::string ads = "house";  // how the local ads fill: house, none or fill
  std::string openUrl;     // a deep link to open at start
  std::string language;    // the language of this run's texts; empty: the stored choice, else the system's
  std::string page;        // a screen the game opens once its first level is laid out
};

}  // namespace ff
