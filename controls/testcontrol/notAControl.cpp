// A shared library with none of the four entry points of a control library.
extern "C" __attribute__((visibility("default"))) int quelmoraNotAControl() {
    return 42;
}
