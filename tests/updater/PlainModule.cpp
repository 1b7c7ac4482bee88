// A shared library without "DllRegisterServer".

extern "C" __attribute__((visibility("default"))) int PlainModuleValue() { return 7; }
