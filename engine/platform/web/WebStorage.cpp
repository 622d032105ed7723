// The profile folder in the page lives in memory and is copied to IndexedDB by web/pre.js.
// SQLite fsyncs at every commit, so a commit is what starts the copy: the program links
// with --wrap=fsync and every fsync lands here first.
#include <emscripten/emscripten.h>

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd) {
  const int result = __real_fsync(fd);
  // IndexedDB answers only on the page's own thread, and only after this call returns.
  MAIN_THREAD_ASYNC_EM_ASM({ Module['ffPersistProfile'](); });
  return result;
}
