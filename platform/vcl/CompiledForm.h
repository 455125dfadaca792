#pragma once
// A form description compiled when the program is built: the tree its text parses to, laid out so
// that reading it back at each start does no parsing. The descriptions built into the program are
// embedded this way (cmake/EmbedResources.cmake); the text stays what people write, and the reader
// takes either.
//
// The layout, all numbers little-endian:
//   magic "\x7fUPFORM" and a version byte
//   u32 count of strings, then each: u32 length in UTF-16 units and its UTF-16
//   the root object: u8 inherited, u32 name, u32 class name (strings by index), u32 line,
//     u32 count of properties, each: u32 name, u32 line, u8 kind and its value
//       (Integer i64, Float f64, String and Identifier u32, Set and StringList u32 count and u32s),
//     u32 count of children, each an object as above
#include <QByteArray>
#include <QString>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/FormParser.h"

USERPROP_RUNTIME_EXPORT QByteArray CompileFormDescription(const TFormObject& root);

USERPROP_RUNTIME_EXPORT bool IsCompiledFormDescription(const QByteArray& bytes);
// The bytes every compiled description begins with.
USERPROP_RUNTIME_EXPORT QByteArray CompiledFormDescriptionMagic();

// Raises EFormError naming `resourceName` on bytes that are not one whole compiled description, and
// on objects nested deeper than the text reader allows.
USERPROP_RUNTIME_EXPORT TFormObject ReadCompiledFormDescription(const QByteArray& bytes, const QString& resourceName);
