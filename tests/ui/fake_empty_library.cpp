// A library without any of the exports the bindings look for.

extern "C" __attribute__((visibility("default"))) int FakeEmptyLibraryPlaceholder() { return 0; }
