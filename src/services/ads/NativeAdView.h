#pragma once

namespace Ad {

// A native ad handed back by the mediation; the game draws its own panel for it.
class NativeAdView {
 public:
  virtual ~NativeAdView() = default;
  virtual bool UseCustomUI() const = 0;
  virtual void Dispose() = 0;
};

}  // namespace Ad
