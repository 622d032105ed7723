#pragma once

namespace ff {

// Whether this build can start threads. The page is built without them (shared memory
// needs a cross-origin isolated page, which an ordinary static host does not give), so
// work a desktop build hands to a thread runs on the page's one thread: at once where it
// is short, a little each frame where it is long.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace ff
