#pragma once
#include <optional>
#include <string>

#include "model/Texts.h"
#include "scene/Component.h"

namespace ff {
class Text;
}

// Keeps a label in the player's language: it shows a catalogue key's text (with its
// arguments, or the plural form of a count) and looks it up again when the language
// changes. A label whose text the code has since set to something else is left alone.
class LocalText : public ff::Component {
 public:
  // Shows `key` on `text`, adding the component the first time; gives back `text`.
  static ff::Text* Set(ff::Text* text, std::string key, Texts::Args args = {});
  static ff::Text* SetCount(ff::Text* text, std::string key, long long n, Texts::Args args = {});
  // Shows a number as the player's language writes it ("1,250", "1.250"), after `before`
  // ("+" for a gain).
  static ff::Text* SetNumber(ff::Text* text, long long n, std::string before = {});
  // Sets `text` to `s`: a catalogue key is shown in the player's language (as Set does),
  // anything else (a number, a name) as it is.
  static ff::Text* SetKeyOrText(ff::Text* text, const std::string& s);

  const std::string& Key() const { return key_; }
  // Looks the text up again after a language switch (Update does it while active).
  void Refresh();
  void Update() override { Refresh(); }

 private:
  static LocalText* On(ff::Text* text);
  void Apply();

  ff::Text* text_ = nullptr;
  std::string key_;
  Texts::Args args_;
  std::optional<long long> count_;
  bool number_ = false;  // count_ alone, after before_
  std::string before_;
  std::string shown_;
  uint64_t generation_ = 0;
};
