// A shared library that loads but offers no application entry point.
extern "C" int engine_no_entry_marker() {
    return 1;
}
