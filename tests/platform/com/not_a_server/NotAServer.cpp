// A loadable library that is no in-process server: it lacks DllGetClassObject.
extern "C" int SampleNotAServer() { return 0; }
