/*
 * Passes the game's ad calls to one back end and sends that back end's events on as its own. Start
 * creates the back end and subscribes the Handle methods to it; the handlers subscribed in
 * OnEnable listen to the facade's own events and settle the callback that ShowReward stored. A
 * watched video therefore runs from show through complete, which sets a mark, to close, which
 * hands the mark to the callback. Update drives the ad host and the mediation.
 */
#include "services/ads/BriskADManager.h"

#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "services/ads/AdHost.h"
#include "services/ads/AdMediation.h"
#include "services/ads/NetworkUtils.h"
#include "services/ads/QuadrelBroker.h"
#include "services/analytics/StatisticsController.h"

namespace {
BriskADManager* gInstance = nullptr;
BriskADManager::BackEndFactory gFactory;
}  // namespace

BriskADManager* BriskADManager::Instance() { return gInstance; }

// Takes effect only if set before the first Start, which is where the factory is called.
void BriskADManager::SetBackEndFactory(BackEndFactory factory) { gFactory = std::move(factory); }

// Lets the next Start build a back end again, with the default one unless a factory is set anew. A
// living facade and its back end stay as they are.
void BriskADManager::ResetForTests() {
  inited = false;
  gFactory = nullptr;
}

void BriskADManager::Awake() {
  // A later facade neither replaces the first nor is destroyed.
  if (gInstance) return;
  gInstance = this;
  // The back end and the waiting reward callback belong to this object, so its node has to outlive
  // a scene change.
  if (ff::SceneManager* sm = ff::SceneManager::Current()) sm->DontDestroyOnLoad(&GetNode());
  ff::MainThreadDispatcher::Instance();
}

void BriskADManager::OnDestroy() {
  // A later facade that goes away must not clear the pointer to the first.
  if (gInstance == this) gInstance = nullptr;
}

void BriskADManager::Start() {
  // The flag is shared by all facades, so a second one gets no back end and its show and load
  // calls return at their null checks.
  if (inited) return;
  inited = true;
  instance = gFactory ? gFactory() : std::make_unique<QuadrelBroker>();
  instance->InitAd(&GetNode());
  instance->OnInterClose.Subscribe(AdEventHandler::Of(this, &BriskADManager::HandleAdInterClose));
  instance->OnRewardComplete.Subscribe(AdEventHandler::Of(this, &BriskADManager::HandleAdRewarded));
  instance->OnRewardSkip.Subscribe(AdEventHandler::Of(this, &BriskADManager::HandleRewardSkip));
  instance->OnRewardClose.Subscribe(AdEventHandler::Of(this, &BriskADManager::HandleRewardClose));
  // Only the first ads are requested here; the close handlers ask for each following one.
  instance->LoadInter(INTER_DEFAULT);
  instance->LoadReward(REWARD_DEFAULT);
  ff::Prefs& prefs = ff::Prefs::Default();
  // Only a stored 1 counts as removed; without the key the flag keeps its value.
  if (prefs.HasKey(kAdRemovedKey)) adRemoved = prefs.GetInt(kAdRemovedKey, 0) == 1;
  NetworkUtils::ReportNetState();
  // A phone's native-call bridge has debug logging to switch off here; the desktop has none.
}

void BriskADManager::Update() {
  // The mediation's clock: real seconds since program start.
  if (gInstance != this || !instance) return;
  ff::App* app = ff::App::CurrentOrNull();
  if (!app) return;
  const auto now = static_cast<float>(app->GetClock().RealTime());
  AdHost::OnUpdate(now);
  // Checked after the host's tick, so a start-up completed in that tick lets the mediation run in
  // the same frame.
  if (AdHost::Inited()) AdMediation::inst().OnUpdate(now);
}

void BriskADManager::OnEnable() {
  OnRewardClose.Subscribe(AdEventHandler::Of(this, &BriskADManager::OnRewardCloseHandling));
  OnRewardComplete.Subscribe(AdEventHandler::Of(this, &BriskADManager::OnRewardCompleteHandling));
  OnRewardSkip.Subscribe(AdEventHandler::Of(this, &BriskADManager::OnRewardSkipHandling));
}

// While disabled, reward events still go out to other subscribers, but the stored callback is not
// settled.
void BriskADManager::OnDisable() {
  OnRewardClose.Unsubscribe(AdEventHandler::Of(this, &BriskADManager::OnRewardCloseHandling));
  OnRewardComplete.Unsubscribe(AdEventHandler::Of(this, &BriskADManager::OnRewardCompleteHandling));
  OnRewardSkip.Unsubscribe(AdEventHandler::Of(this, &BriskADManager::OnRewardSkipHandling));
}

bool BriskADManager::IsRewardReady(const std::string& position, const std::string& gameType) {
  // The position "mute" asks without logging. Other questions are logged before the removal check,
  // so they are recorded even when ads are removed.
  if (position != "mute") logAdEvent(REWARD_DEFAULT, position, "is_ready", gameType);
  if (adRemoved || !instance) return false;
  return instance->IsRewardReady(REWARD_DEFAULT);
}

void BriskADManager::ShowReward(const std::string& position, std::function<void(bool)> callback,
                                const std::string& gameType) {
  // Callback and mark are set before the show, so a result that arrives during the call already
  // finds them, and a mark from an earlier video cannot count for this one.
  rewardCallBack = std::move(callback);
  rewardComplete = false;
  ShowReward(position, gameType);
}

void BriskADManager::ShowReward(const std::string& position, const std::string& gameType) {
  if (!instance || !instance->IsRewardReady(REWARD_DEFAULT)) return;
  // Kept because a click is reported later without a position of its own.
  currentPosition = position;
  // Logged before the back end shows, so "ready" and "reason" describe the state that led to the
  // show.
  logAdEvent(REWARD_DEFAULT, position, "show", gameType);
  instance->ShowReward(REWARD_DEFAULT);
}

bool BriskADManager::IsInterReady(const std::string& position, const std::string& gameType) {
  if (adRemoved || !instance) return false;
  // Unlike the rewarded question, this one is logged only while ads are not removed.
  logAdEvent(INTER_DEFAULT, position, "is_ready", gameType);
  return instance->IsInterReady(INTER_DEFAULT);
}

void BriskADManager::ShowInter(const std::string& position, const std::string& gameType) {
  if (!instance || !instance->IsInterReady(INTER_DEFAULT)) return;
  currentPosition = position;
  logAdEvent(INTER_DEFAULT, position, "show", gameType);
  instance->ShowInter(INTER_DEFAULT);
}

void BriskADManager::ShowBanner() {
  if (adRemoved || !instance) return;
  instance->ShowBanner();
}

void BriskADManager::HideBanner() {
  if (adRemoved || !instance) return;
  instance->HideBanner();
}

void BriskADManager::RemoveAds() {
  adRemoved = true;
  // Start reads this value back, so the removal holds in later runs.
  ff::Prefs::Default().SetInt(kAdRemovedKey, 1);
}

// The answer is always no; the call only records that the question was asked.
bool BriskADManager::IsNativeAdReady(const std::string& position, const std::string& gameType) {
  logAdEvent(NATIVE_DEFAULT, position, "is_ready", gameType);
  return false;
}

void BriskADManager::ShowNative(const std::string& position, ff::Node* nativeTemplate) {
  if (!instance) return;
  // Readiness decides only whether the show is logged; the back end is called either way unless
  // ads are removed.
  if (instance->IsNativeReady(NATIVE_DEFAULT)) logAdEvent(NATIVE_DEFAULT, position, "show", "default");
  if (!adRemoved) instance->ShowNative(nativeTemplate);
}

void BriskADManager::HideNative() {
  if (adRemoved || !instance) return;
  instance->HideNative();
}

void BriskADManager::LoadInter() {
  if (instance) instance->LoadInter(INTER_DEFAULT);
}
void BriskADManager::LoadReward() {
  if (instance) instance->LoadReward(REWARD_DEFAULT);
}
void BriskADManager::LoadNative() {
  if (instance) instance->LoadNative(NATIVE_DEFAULT);
}

void BriskADManager::HandleAdRewarded(void*, const AdEventArgs& args) { OnRewardComplete.Send(this, args); }

void BriskADManager::HandleRewardSkip(void*, const AdEventArgs& args) { OnRewardSkip.Send(this, args); }

void BriskADManager::HandleRewardClose(void*, const AdEventArgs& args) {
  // The next video is requested before the event goes out, so loading has been asked for by the
  // time a reward callback runs.
  if (instance) instance->LoadReward(REWARD_DEFAULT);
  OnRewardClose.Send(this, args);
}

void BriskADManager::HandleAdInterClose(void*, const AdEventArgs& args) {
  if (instance) instance->LoadInter(INTER_DEFAULT);
  OnInterClose.Send(this, args);
}

void BriskADManager::HandleRewardReady(void*, const AdEventArgs& args) { OnRewardReady.Send(this, args); }

void BriskADManager::HandleAdRewardClick(void*, const AdEventArgs& args) {
  OnRewardClick.Send(this, args);
  logAdEvent(REWARD_DEFAULT, currentPosition, "click", "default");
}

void BriskADManager::HandleAdInterClick(void*, const AdEventArgs& args) {
  logAdEvent(INTER_DEFAULT, currentPosition, "click", "default");
  OnInterClick.Send(this, args);
}

void BriskADManager::HandleNativeClick(void*, const AdEventArgs& args) {
  // The ad id doubles as the position, since currentPosition is written only by rewarded and
  // interstitial shows.
  logAdEvent(NATIVE_DEFAULT, NATIVE_DEFAULT, "click", "default");
  OnNativeClick.Send(this, args);
}

// The callback is taken out before it runs, so a callback that starts another video
// keeps the new one's callback.
void BriskADManager::OnRewardCloseHandling(void*, const AdEventArgs&) {
  auto callback = std::move(rewardCallBack);
  rewardCallBack = nullptr;
  // The mark is also read and cleared before the callback, which may start another video with a
  // mark of its own. Complete then close gives true; close alone gives false.
  const bool complete = rewardComplete;
  rewardComplete = false;
  if (callback) callback(complete);
}

// Only sets the mark; the callback waits for the close.
void BriskADManager::OnRewardCompleteHandling(void*, const AdEventArgs&) { rewardComplete = true; }

// Settles the result at once with false. A close that follows finds no callback, so the caller is
// not told twice.
void BriskADManager::OnRewardSkipHandling(void*, const AdEventArgs&) {
  auto callback = std::move(rewardCallBack);
  rewardCallBack = nullptr;
  rewardComplete = false;
  if (callback) callback(false);
}

void BriskADManager::logAdEvent(const std::string& adtype, const std::string& position,
                                const std::string& eventType, const std::string& gameType) {
  AttributeMap map;
  map.Set("netstate", NetworkUtils::GetNetstate());
  map.Set("position", position);
  // Removal takes precedence over the back end's state, and the fixed text is sent only when there
  // is no back end.
  map.Set("reason", adRemoved ? std::string("AdRemoved") : instance ? instance->SceneState(adtype) : "unkown");
  map.Set("game_type", gameType);
  map.Set("event_type", eventType);
  // An ad id other than these three is logged without "ad_type" and "ready".
  if (adtype == INTER_DEFAULT) {
    map.Set("ad_type", "inter");
    map.Set("ready", instance && instance->IsInterReady(adtype));
  } else if (adtype == REWARD_DEFAULT) {
    map.Set("ad_type", "reward");
    map.Set("ready", instance && instance->IsRewardReady(adtype));
  } else if (adtype == NATIVE_DEFAULT) {
    map.Set("ad_type", "native");
    map.Set("ready", instance && instance->IsNativeReady(adtype));
  }
  StatisticsController::LogEventWithParam("brisk_ad_event", map);
}
