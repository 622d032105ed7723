/*
 * Queues analytics calls until the service has answered its readiness check, then passes them
 * through. LogEvent and SetUserProperty either fill a cache or send directly, depending on one
 * flag that HandOver sets. Initialize starts the check, and its answer leads to HandOver, which
 * runs the waiting callbacks and empties both caches; Shutdown can take the same step early. All
 * state is file-wide and guarded by one lock, and a generation number ties each answer to the
 * service it was asked of.
 */
#include "services/analytics/AnalyticsManager.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "core/Log.h"
#include "prefs/Prefs.h"
#include "services/analytics/LocalAnalyticsService.h"

namespace {
// Recursive: a readiness callback run during the hand-over may log again.
std::recursive_mutex gLock;
std::vector<std::function<void(bool)>> initializedMethods;
std::vector<AnalyticsManager::PendingEvent> eventCache;
std::vector<AnalyticsManager::AttrEvent> attrCache;
AnalyticsService::DependencyStatus dependencyStatus = AnalyticsService::DependencyStatus::Unavailable;
// Set by HandOver, also when the service is unavailable; from then on nothing is cached.
bool initialized = false;
// Set when the check is started, well before its answer, so that a second Initialize does not
// start another.
bool hasinitialized = false;
// Tells a readiness answer of a service that Reset dropped from the current one's.
uint64_t generation = 0;
std::unique_ptr<AnalyticsService> gService;

// The log goes into the folder of the preference file: a store at /p/prefs.db gives
// /p/analytics.db.
std::string DefaultLogPath() {
  const std::string prefsPath = ff::Prefs::Default().Path();
  if (prefsPath.empty()) return {};  // preferences in memory: so is the log
  return (std::filesystem::path(prefsPath).parent_path() / "analytics.db").string();
}
}  // namespace

// The lock covers only the lookup. The reference stays valid until SetService or Reset replaces
// the service, so a caller must not keep it across either.
AnalyticsService& AnalyticsManager::Service() {
  std::lock_guard lock(gLock);
  if (!gService) gService = std::make_unique<LocalAnalyticsService>(DefaultLogPath());
  return *gService;
}

void AnalyticsManager::SetService(std::unique_ptr<AnalyticsService> service) {
  std::lock_guard lock(gLock);
  gService = std::move(service);
}

namespace {
// A readiness check still running at exit would hand its answer to a dispatcher whose
// queue is already gone. Registered once the engine's statics exist, this runs before they
// are destroyed.
void WaitAtExit() {
  static const bool registered = [] {
    std::atexit([] { AnalyticsManager::WaitIdle(); });
    return true;
  }();
  (void)registered;
}
}  // namespace

void AnalyticsManager::Reset() {
  std::lock_guard lock(gLock);
  initializedMethods.clear();
  eventCache.clear();
  attrCache.clear();
  dependencyStatus = AnalyticsService::DependencyStatus::Unavailable;
  initialized = false;
  hasinitialized = false;
  // An answer still on its way carries the old number and is ignored when it arrives, instead of
  // opening the gate for the next service.
  ++generation;
  gService.reset();
}

void AnalyticsManager::WaitIdle() {
  AnalyticsService* service = nullptr;
  {
    std::lock_guard lock(gLock);
    service = gService.get();
  }
  // Outside the lock: the check's last step takes it.
  if (service) service->WaitIdle();
}

// The wait comes first and without the lock, since the check may need the lock to end. If the
// dispatched answer still arrives after this hand-over, HandOver finds the flag set and returns.
void AnalyticsManager::Shutdown() {
  WaitIdle();
  std::lock_guard lock(gLock);
  AnalyticsService::DependencyStatus status;
  if (!initialized && gService && gService->CheckFinished(status)) HandOver(status);
}

bool AnalyticsManager::Initialized() {
  std::lock_guard lock(gLock);
  return initialized;
}
bool AnalyticsManager::HasInitialized() {
  std::lock_guard lock(gLock);
  return hasinitialized;
}
size_t AnalyticsManager::PendingEventCount() {
  std::lock_guard lock(gLock);
  return eventCache.size();
}

// Flag test and push happen under one lock. Otherwise an event could enter the cache just after
// HandOver had emptied it and would stay there.
void AnalyticsManager::LogEvent(const std::string& eventId, const std::optional<AttributeMap>& attributes) {
  std::lock_guard lock(gLock);
  if (initialized) {
    LogEventWithParam(eventId, attributes);
  } else {
    eventCache.push_back({eventId, attributes});
  }
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& property) {
  std::lock_guard lock(gLock);
  if (initialized) {
    DirectSetUserProperty(name, property);
  } else {
    attrCache.push_back({name, property});
  }
}

void AnalyticsManager::Initialize() {
  std::lock_guard lock(gLock);
  if (hasinitialized) return;
  hasinitialized = true;
  WaitAtExit();
  // Copied into the callback, because the global may have moved on by the time the answer comes.
  const uint64_t gen = generation;
  Service().CheckDependencies([gen](AnalyticsService::DependencyStatus status) {
    std::lock_guard l(gLock);
    if (gen == generation) HandOver(status);
  });
}

void AnalyticsManager::Initialize(std::function<void(bool)> initializedMethod) {
  std::lock_guard lock(gLock);
  if (initialized) {
    if (initializedMethod) initializedMethod(dependencyStatus == AnalyticsService::DependencyStatus::Available);
    return;
  }
  // Queued before the check starts, so that even a service answering within CheckDependencies
  // finds the callback in the list.
  if (initializedMethod) initializedMethods.push_back(std::move(initializedMethod));
  Initialize();
}

// The flag is set before anything is run or sent, so a callback that logs reaches the service
// directly and does not refill a cache being emptied. User properties go out before the held
// events, so that those are logged with the properties already in place.
void AnalyticsManager::HandOver(AnalyticsService::DependencyStatus status) {
  std::lock_guard lock(gLock);
  if (initialized) return;
  dependencyStatus = status;
  initialized = true;
  const bool available = status == AnalyticsService::DependencyStatus::Available;
  // Each list is moved to a local before the loop, since a callback may call back into this class.
  // A moved-from vector has no guaranteed content, hence the clear.
  auto methods = std::move(initializedMethods);
  initializedMethods.clear();
  for (auto& m : methods) m(available);
  auto attrs = std::move(attrCache);
  attrCache.clear();
  // For a held property, eventId carries the property's name.
  for (auto& a : attrs) DirectSetUserProperty(a.eventId, a.value);
  auto events = std::move(eventCache);
  eventCache.clear();
  for (auto& e : events) LogEventWithParam(e.eventId, e.attributes);
}

// Stops at the first bad entry, leaving the entries before it in `out`; on false the caller has to
// discard them, as LogEventWithParam does. An int 3 becomes Integer 3, a float 0.5 becomes Double
// 0.5, and true becomes the text "True".
bool AnalyticsManager::Convert(const AttributeMap& attributes, std::vector<AnalyticsParameter>& out,
                               std::string& error) {
  out.clear();
  out.reserve(attributes.size());
  for (const auto& [key, value] : attributes) {
    if (key.empty()) {
      error = "a parameter without a name";
      return false;
    }
    if (std::holds_alternative<std::monostate>(value)) {
      error = "parameter '" + key + "' has no value";
      return false;
    }
    std::visit(
        [&, &key = key](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
            out.push_back(AnalyticsParameter::Integer(key, v));
          } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
            out.push_back(AnalyticsParameter::Double(key, static_cast<double>(v)));
          } else if constexpr (std::is_same_v<T, std::string>) {
            out.push_back(AnalyticsParameter::Text(key, v));
          } else if constexpr (std::is_same_v<T, bool>) {
            out.push_back(AnalyticsParameter::Text(key, v ? "True" : "False"));
          }
        },
        value);
  }
  return true;
}

// Absent attributes send the event without parameters, while one bad attribute drops the whole
// event. Exceptions stop here because HandOver calls this in a loop over events it has already
// taken out of the cache: one escaping would lose all that follow.
bool AnalyticsManager::LogEventWithParam(const std::string& eventId, const std::optional<AttributeMap>& attributes) {
  std::vector<AnalyticsParameter> parameters;
  std::string error;
  if (attributes && !Convert(*attributes, parameters, error)) {
    ff::Log::Error("analytics: event '{}' dropped: {}", eventId, error);
    return false;
  }
  try {
    Service().LogEvent(eventId, parameters);
  } catch (const std::exception& e) {
    ff::Log::Error("analytics: event '{}' dropped: {}", eventId, e.what());
    return false;
  }
  return true;
}

// A throwing service costs this one property; the rest of a hand-over goes on.
void AnalyticsManager::DirectSetUserProperty(const std::string& name, const std::string& property) {
  try {
    Service().SetUserProperty(name, property);
  } catch (const std::exception& e) {
    ff::Log::Error("analytics: user property '{}' not set: {}", name, e.what());
  }
}
