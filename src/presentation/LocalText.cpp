/*
 * Remembers on the label's own node what it shows, so the text can be rebuilt in another language.
 * The setters store a key, count or number and call Apply, which records the text and the
 * catalogue generation it came from. Refresh compares both before it replaces anything.
 */
#include "presentation/LocalText.h"

#include "scene/Node.h"
#include "ui/Text.h"

LocalText* LocalText::On(ff::Text* text) {
  auto* local = text->GetNode().GetComponent<LocalText>();
  if (!local) local = text->GetNode().AddComponent<LocalText>();
  local->text_ = text;
  return local;
}

ff::Text* LocalText::Set(ff::Text* text, std::string key, Texts::Args args) {
  if (!text) return text;
  LocalText* local = On(text);
  local->key_ = std::move(key);
  local->args_ = std::move(args);
  // Clears what an earlier SetCount or SetNumber left, or Apply would pick the wrong form.
  local->count_.reset();
  local->number_ = false;
  local->Apply();
  return text;
}

ff::Text* LocalText::SetCount(ff::Text* text, std::string key, long long n, Texts::Args args) {
  if (!text) return text;
  LocalText* local = On(text);
  local->key_ = std::move(key);
  local->args_ = std::move(args);
  local->count_ = n;
  local->number_ = false;
  local->Apply();
  return text;
}

ff::Text* LocalText::SetNumber(ff::Text* text, long long n, std::string before) {
  if (!text) return text;
  LocalText* local = On(text);
  local->key_.clear();
  local->args_.clear();
  local->count_ = n;
  local->number_ = true;
  local->before_ = std::move(before);
  local->Apply();
  return text;
}

ff::Text* LocalText::SetKeyOrText(ff::Text* text, const std::string& s) {
  if (!s.empty() && Texts::Has(s)) return Set(text, s);
  text->SetText(s);
  return text;
}

void LocalText::Apply() {
  // The count is present here, as SetNumber sets it together with the flag.
  if (number_) shown_ = before_ + Texts::Number(*count_);
  else shown_ = count_ ? Texts::Count(key_, *count_, args_) : Texts::Get(key_, args_);
  generation_ = Texts::Generation();
  text_->SetText(shown_);
}

void LocalText::Refresh() {
  // The generation check comes first, so an update without a language change costs one comparison.
  if (generation_ == Texts::Generation() || !text_) return;
  // Set to something else since: that text is the code's, not ours to replace.
  if (text_->GetText() != shown_) return;
  Apply();
}
