#pragma once
#include "services/SingletonComponent.h"

// The player's A/B variant, drawn once per installation (A or B; C is never drawn) and
// kept in the preference store.
class ABTestUtils : public SingletonComponent<ABTestUtils> {
 public:
  enum class Variant { A = 0, B = 1, C = 2 };
  static constexpr const char* variantName = "variant_name";

  void Start() override;
  Variant variant() const { return _variant; }

 private:
  Variant _variant = Variant::A;
};
