#pragma once
#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Classes.h"

// Reads the form description of the root's class into it: the ancestors' descriptions first when
// the class's own starts with `inherited`. Creates components by registered class name with the
// root as owner, sets properties by name, resolves references, binds the class's fields by name,
// then runs Loaded on every component read and on the root. Any unknown class, property, field or
// handler raises EFormError naming the resource and line.
USERPROP_RUNTIME_EXPORT void ReadComponentResources(TComponent* root);

// The same for a description given as text, for a root whose class has none of its own.
USERPROP_RUNTIME_EXPORT void ReadComponentFromText(TComponent* root, const QByteArray& text,
                                                   const QString& resourceName);

// Classes of the control layer that descriptions may name; runs once, on first reading.
USERPROP_RUNTIME_EXPORT void RegisterStandardClasses();
// Further groups (the host's controls) join with a function that registers them.
USERPROP_RUNTIME_EXPORT void AddClassRegistrar(void (*registrar)());
