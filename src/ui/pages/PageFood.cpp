#include "ui/pages/PageFood.h"

#include <string>

#include "model/ApplicationModel.h"
#include "board/FoodController.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "scene/Resources.h"

void PageFood::Clear(ff::Node* holder) {
  if (!holder || holder->ChildCount() == 0) return;
  ff::Node* old = holder->Child(0);
  // Destruction waits for the end of the frame: take it out of the holder's children now
  // so the new model is the first child at once.
  old->SetActive(false);
  old->SetParent(nullptr, false);
  ff::Node::Destroy(old);
}

FoodController* PageFood::Show(ff::Node* holder, int32_t food, int32_t layer) {
  if (!holder) return nullptr;
  Clear(holder);
  if (food < 0 || static_cast<size_t>(food) >= ApplicationModel::foodList.size()) return nullptr;
  ff::Node* model = ff::Resources::Instantiate(kTemplateFolder + ApplicationModel::foodList[food], holder);
  if (!model) return nullptr;
  model->SetLayerRecursively(layer);
  auto* piece = model->GetComponent<FoodController>();
  return piece ? piece : model->AddComponent<FoodController>();
}

ff::Node* PageFood::Shown(ff::Node* holder) {
  return holder && holder->ChildCount() ? holder->Child(0) : nullptr;
}

void PageFood::Name(ff::Text* text, int32_t food) {
  if (!text || food < 0 || static_cast<size_t>(food) >= ApplicationModel::foodList.size()) return;
  LocalText::Set(text, "food." + ApplicationModel::foodList[static_cast<size_t>(food)]);
}
