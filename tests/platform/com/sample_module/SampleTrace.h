#pragma once
// The module's record of what its units did, kept in storage that needs no destructor, so that
// finalisation at unload can still write to it.
#include <QStringList>

void SampleTrace(const char* event);
void AttachSampleTrace(QStringList* trace);
