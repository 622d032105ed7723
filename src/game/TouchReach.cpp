#include "game/TouchReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/FoodController.h"
#include "game/GameManager.h"
#include "physics/BoxCollider.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/Node.h"

std::optional<ff::Vec2> TouchReach::PointOn(const FoodController& root) {
  const GameManager* gm = GameManager::Instance();
  const ff::Camera* camera = gm ? gm->BoardCamera() : nullptr;
  if (!camera) return std::nullopt;
  std::vector<FoodController*> pieces;
  root.GetNode().GetComponentsInChildren(pieces);
  // The pieces nearest the camera (the top of the stack) first, each from its centre out.
  std::stable_sort(pieces.begin(), pieces.end(), [](const FoodController* a, const FoodController* b) {
    return a->GetNode().Position().z < b->GetNode().Position().z;
  });
  // A stack in front may leave only a rim of the piece in sight: the spots reach close to
  // the box's edges, on its mid-plane and both faces.
  static constexpr float kSpots[] = {0, -0.3f, 0.3f, -0.6f, 0.6f, -0.8f, 0.8f, -0.95f, 0.95f};
  for (const FoodController* piece : pieces) {
    const ff::Node& node = piece->GetNode();
    const auto* box = node.GetComponent<ff::BoxCollider>();
    if (!box) continue;
    const ff::Vec3 half = box->Size() * 0.5f;
    for (float fz : {0.0f, -0.95f, 0.95f}) {
      for (float fy : kSpots) {
        for (float fx : kSpots) {
          const ff::Vec3 local = box->Center() + ff::Vec3(fx * half.x, fy * half.y, fz * half.z);
          const ff::Vec3 s = camera->WorldToScreenPoint(node.TransformPoint(local));
          const ff::Vec2 p{std::round(s.x), std::round(s.y)};
          if (p.x < 0 || p.y < 0 || p.x >= ff::Screen::Width() || p.y >= ff::Screen::Height()) continue;
          if (gm->PickRoot(p) == &root) return p;
        }
      }
    }
  }
  return std::nullopt;
}
