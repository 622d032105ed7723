#pragma once
#include "platform/AppOptions.h"
#include "ui/UiTheme.h"

// The game is laid out for a portrait phone. On a wider window (a desktop, a tablet, a
// phone turned sideways) it keeps that layout as a column of the design's 9:16 fitted
// to the window's height and centred, with a calm sand backdrop beside it.
struct PortraitColumn {
  static constexpr float kMaxAspect = 1080.0f / 1920.0f;
  static constexpr ff::Color kBackdrop = ff::Color::Hex(0xEAD3AE);

  static void Apply(ff::AppOptions& o) {
    o.maxAspect = kMaxAspect;
    o.backdrop = kBackdrop;
  }
};
