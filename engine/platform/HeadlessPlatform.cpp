#include "platform/HeadlessPlatform.h"

namespace ff {

bool HeadlessPlatform::PollEvents(Input& input) {
  for (const PointerEvent& e : script_) input.Queue(e);
  script_.clear();
  for (const KeyEvent& e : keys_) input.Queue(e);
  keys_.clear();
  return !quit_;
}

}  // namespace ff
