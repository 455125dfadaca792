#pragma once
// A module's type library: a text description compiled into the module as its resource TYPELIB_1.
//
//   ; comment
//   [Library]
//   Name=UserProp                     identifier; the first half of every ProgID
//   HelpString=UserProp Library       optional
//   LIBID={77EDAE22-22AD-4190-81FC-644A61B09FEE}
//   Version=1.0                       major.minor, each 0..65535
//   LCID=0x409                        hexadecimal with 0x, or decimal
//   Flags=                            optional: Restricted, Control, Hidden
//
//   [Import maincontroller.tlb]       one per imported library, named by its file
//   LIBID={0D9DC269-3797-4586-9097-D2D086BA5FD8}
//   Version=1.0
//
//   [CoClass UserParams]              one per class; the name is an identifier
//   CLSID={7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}
//   Flags=CanCreate                   optional, comma-separated: AppObject, CanCreate, Licensed,
//                                     Hidden, Control, Aggregatable, Restricted
//   DefaultInterface={FCB772D7-A6DB-4492-AD72-F520D25AAB32}
//   DefaultInterfaceName=IClientObject   optional
//   HelpString=...                    optional
//
// Keys and section kinds are matched ignoring case; values are taken as written, blanks around
// them trimmed. The reader accepts nothing else: an unknown section or key, a repeated key, a
// missing required key or a malformed value raises EComError naming the source and line.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/sysutils/Resources.h"
#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT TTypeLibVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  friend bool operator==(const TTypeLibVersion&, const TTypeLibVersion&) = default;
  QString ToString() const;  // "1.0"
};

// The platform's type flags of a coclass.
enum : std::uint32_t {
  TYPEFLAG_FAPPOBJECT = 0x1,
  TYPEFLAG_FCANCREATE = 0x2,
  TYPEFLAG_FLICENSED = 0x4,
  TYPEFLAG_FHIDDEN = 0x10,
  TYPEFLAG_FCONTROL = 0x20,
  TYPEFLAG_FRESTRICTED = 0x200,
  TYPEFLAG_FAGGREGATABLE = 0x400,
};

// The platform's library flags, as registration writes them under FLAGS.
enum : std::uint32_t {
  LIBFLAG_FRESTRICTED = 0x1,
  LIBFLAG_FCONTROL = 0x2,
  LIBFLAG_FHIDDEN = 0x4,
};

struct USERPROP_RUNTIME_EXPORT TImportedLibrary {
  QString fileName;
  GUID libid{};
  TTypeLibVersion version;
};

struct USERPROP_RUNTIME_EXPORT TCoClassInfo {
  QString name;
  CLSID clsid{};
  std::uint32_t flags = 0;
  IID defaultInterface{};
  QString defaultInterfaceName;
  QString helpString;
};

struct USERPROP_RUNTIME_EXPORT TTypeLibrary {
  QString name;
  QString helpString;
  GUID libid{};
  TTypeLibVersion version;
  std::uint32_t lcid = 0;
  std::uint32_t flags = 0;
  std::vector<TImportedLibrary> imports;
  std::vector<TCoClassInfo> coClasses;

  const TCoClassInfo* FindCoClass(const CLSID& clsid) const;
};

// sourceName goes into every message, so that it points at the file to fix.
USERPROP_RUNTIME_EXPORT TTypeLibrary ReadTypeLibrary(const QByteArray& text, const QString& sourceName);

// The name of the resource that holds a module's type library.
inline constexpr const char* kTypeLibResourceName = "TYPELIB_1";
// nullptr when the resources hold no type library.
USERPROP_RUNTIME_EXPORT const ResourceEntry* FindTypeLibResource(std::span<const ResourceEntry> resources);
