#pragma once
// Named steps of a save at which a test build lets a test fail the process as a crash or the system
// would: USERPROP_TEST_FAULT="kill@STEP" ends the process with SIGKILL when it reaches STEP, and
// "eio@STEP" makes the system call of that step fail with EIO. Steps are such as "prepared
// client.ini", "renamed client.ini" (a file's steps name the file) and "server committed". A build
// without tests (the package's) has no fault points: USERPROP_FAULT_AT is 0 and evaluates nothing.
#include <QStringView>

#include "platform/sysutils/RuntimeExport.h"

#ifdef USERPROP_FAULT_POINTS
// The errno to fail the step with, or 0; does not return for a kill.
USERPROP_RUNTIME_EXPORT int FaultAt(QStringView step);
#define USERPROP_FAULT_AT(step) FaultAt(step)
#else
#define USERPROP_FAULT_AT(step) 0
#endif
