// Linked into every test program of a sanitizer build. SDL, Mesa and the
// font stack keep a few allocations until exit on purpose; leak reports would
// only ever show theirs, so leak checking is off. Everything else stays on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
