#pragma once
// What the runtime (libuserprop_runtime.so: every part of platform/ and host/ but the shared server)
// offers the programs and modules that link it. Everything is built with hidden visibility; a class,
// function or variable declared with USERPROP_RUNTIME_EXPORT is the runtime's interface, and the
// rest stays inside, where the dynamic linker never looks it up.
#define USERPROP_RUNTIME_EXPORT __attribute__((visibility("default")))
