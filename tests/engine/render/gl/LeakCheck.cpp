// These tests run the real GL driver in-process. Mesa's software rasteriser keeps a few
// allocations from its JIT threads past exit, which a sanitizer build would report as
// leaks of this binary; leak checking is off for this binary alone (the headless render
// tests keep it).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
