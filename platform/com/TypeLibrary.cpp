/*
 * Parses the text form of a type library into a TTypeLibrary and finds classes and the library
 * resource by key. Reader works in two passes: the first decodes the bytes and splits them into
 * sections with raw string values, the second converts those values and checks sections against
 * one another. A syntax error anywhere is therefore reported before a bad value, even one that
 * stands earlier in the text. Line numbers travel with sections and entries so that the second
 * pass can still name the place. A failure throws, so the caller gets a complete library or none.
 */
#include "platform/com/TypeLibrary.h"

#include <QStringDecoder>
#include <QStringList>
#include <map>
#include <optional>

#include "platform/sysutils/AsciiForms.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

enum class SectionKind { Library, Import, CoClass };

// The value is trimmed but not yet interpreted; line counts from 1 and is used in messages about a
// bad value.
struct Entry {
  QString value;
  int line = 0;
};

// line is that of the header, reported when a required key is missing and there is no entry to
// point at. Lower-case map keys make lookups ignore case and expose repeats such as Name and NAME.
struct Section {
  SectionKind kind;
  QString argument;
  int line = 0;
  std::map<QString, Entry> entries;  // by lower-case key
};

struct FlagName {
  const char* name;
  std::uint32_t bit;
};

constexpr FlagName kCoClassFlags[] = {
    {"AppObject", TYPEFLAG_FAPPOBJECT},       {"CanCreate", TYPEFLAG_FCANCREATE},
    {"Licensed", TYPEFLAG_FLICENSED},         {"Hidden", TYPEFLAG_FHIDDEN},
    {"Control", TYPEFLAG_FCONTROL},           {"Restricted", TYPEFLAG_FRESTRICTED},
    {"Aggregatable", TYPEFLAG_FAGGREGATABLE},
};

// Kept apart from the class flags because the same word has another bit here: Restricted is 0x1
// for a library and 0x200 for a class.
constexpr FlagName kLibraryFlags[] = {
    {"Restricted", LIBFLAG_FRESTRICTED}, {"Control", LIBFLAG_FCONTROL}, {"Hidden", LIBFLAG_FHIDDEN}};

// Meant for one text per object: sections_ is filled by appending and is not cleared between
// reads.
class Reader {
public:
  explicit Reader(QString sourceName) : source_(std::move(sourceName)) {}

  TTypeLibrary Read(const QByteArray& bytes) {
    SplitIntoSections(Decode(bytes));
    return Build();
  }

private:
  // Being noreturn, it lets callers end a branch without a return value and treat what follows as
  // checked.
  [[noreturn]] void Fail(int line, const QString& what) const {
    throw EComError(QStringLiteral("Библиотека типов %1, строка %2: %3. Что сделать: переустановите программу.")
                        .arg(source_)
                        .arg(line)
                        .arg(what));
  }
  [[noreturn]] void Fail(const QString& what) const {
    throw EComError(
        QStringLiteral("Библиотека типов %1: %2. Что сделать: переустановите программу.").arg(source_, what));
  }

  QString Decode(const QByteArray& bytes) const {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // Asked after the conversion to QString above, because the decoder learns of invalid bytes
    // while converting.
    if (decoder.hasError()) Fail(QStringLiteral("текст не в кодировке UTF-8"));
    // A byte order mark left in the text would stand before the first "[", and that line would not
    // be taken for a section header.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }

  void SplitIntoSections(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
      const int line = index + 1;
      // Trimming also drops the carriage return of a CRLF line ending.
      const QString content = lines[index].trimmed();
      // Comments take whole lines. A semicolon or # after a value remains part of that value.
      if (content.isEmpty() || content.startsWith(QLatin1Char(';')) || content.startsWith(QLatin1Char('#'))) continue;
      if (content.startsWith(QLatin1Char('['))) {
        StartSection(content, line);
        continue;
      }
      const qsizetype equals = content.indexOf(QLatin1Char('='));
      // -1 means there is no equals sign, 0 that the key is empty. Since the first sign splits the
      // line, a value may contain further ones.
      if (equals <= 0)
        Fail(line, QStringLiteral("ожидался [Раздел] или Ключ=Значение, а найдено %1").arg(QuotedInput(content)));
      // Must precede sections_.back() below, which needs a non-empty vector.
      if (sections_.empty()) Fail(line, QStringLiteral("ключ стоит раньше первого раздела"));
      const QString key = content.left(equals).trimmed();
      Section& section = sections_.back();
      if (!KnownKeys(section.kind).contains(key, Qt::CaseInsensitive))
        Fail(line, QStringLiteral("неизвестный ключ %1 в разделе [%2]").arg(QuotedInput(key), KindName(section.kind)));
      // try_emplace leaves an existing entry alone and returns false in second, which is how a
      // repeated key is noticed.
      if (!section.entries.try_emplace(key.toLower(), Entry{content.mid(equals + 1).trimmed(), line}).second)
        Fail(line, QStringLiteral("ключ %1 указан дважды").arg(QuotedInput(key)));
    }
  }

  // Splits the header at its first space: "[CoClass UserParams]" gives the kind CoClass and the
  // argument UserParams. Later spaces stay in the argument, so an imported file name may contain
  // them. Repeated sections are accepted here and judged in Build.
  void StartSection(const QString& content, int line) {
    if (!content.endsWith(QLatin1Char(']'))) Fail(line, QStringLiteral("заголовок раздела не закрыт знаком «]»"));
    const QString inside = content.mid(1, content.size() - 2).trimmed();
    const qsizetype blank = inside.indexOf(QLatin1Char(' '));
    const QString kindName = blank < 0 ? inside : inside.left(blank);
    const QString argument = blank < 0 ? QString() : inside.mid(blank + 1).trimmed();
    // Left unset on purpose of the branches below: each either assigns it or ends in Fail, so
    // push_back sees a set value.
    SectionKind kind;
    if (kindName.compare(QLatin1String("Library"), Qt::CaseInsensitive) == 0) {
      kind = SectionKind::Library;
      if (!argument.isEmpty()) Fail(line, QStringLiteral("у раздела [Library] не бывает имени"));
    } else if (kindName.compare(QLatin1String("Import"), Qt::CaseInsensitive) == 0) {
      kind = SectionKind::Import;
      if (argument.isEmpty()) Fail(line, QStringLiteral("разделу [Import] нужно имя файла библиотеки"));
    } else if (kindName.compare(QLatin1String("CoClass"), Qt::CaseInsensitive) == 0) {
      kind = SectionKind::CoClass;
      if (!IsAsciiIdentifier(argument))
        Fail(line, QStringLiteral("%1 — недопустимое имя класса").arg(QuotedInput(argument)));
    } else {
      Fail(line, QStringLiteral("неизвестный раздел %1").arg(QuotedInput(inside)));
    }
    sections_.push_back(Section{kind, argument, line, {}});
  }

  static QString KindName(SectionKind kind) {
    switch (kind) {
      case SectionKind::Library:
        return QStringLiteral("Library");
      case SectionKind::Import:
        return QStringLiteral("Import");
      case SectionKind::CoClass:
        return QStringLiteral("CoClass");
    }
    return QString();
  }

  // Has to list the keys that ReadLibrary, ReadImport and ReadCoClass ask for. A new key added
  // there but not here is refused as unknown before Build runs.
  static QStringList KnownKeys(SectionKind kind) {
    switch (kind) {
      case SectionKind::Library:
        return {QStringLiteral("Name"),    QStringLiteral("HelpString"), QStringLiteral("LIBID"),
                QStringLiteral("Version"), QStringLiteral("LCID"),       QStringLiteral("Flags")};
      case SectionKind::Import:
        return {QStringLiteral("LIBID"), QStringLiteral("Version")};
      case SectionKind::CoClass:
        return {QStringLiteral("CLSID"), QStringLiteral("Flags"), QStringLiteral("DefaultInterface"),
                QStringLiteral("DefaultInterfaceName"), QStringLiteral("HelpString")};
    }
    return {};
  }

  // Checks presence, not content: "LIBID=" passes here and is left to the value's parser. The
  // reference points into the section's map.
  const Entry& Required(const Section& section, const char* key) const {
    auto it = section.entries.find(QString::fromLatin1(key).toLower());
    if (it == section.entries.end())
      Fail(section.line, QStringLiteral("в разделе [%1] нет ключа %2").arg(KindName(section.kind), QLatin1String(key)));
    return it->second;
  }

  const Entry* Optional(const Section& section, const char* key) const {
    auto it = section.entries.find(QString::fromLatin1(key).toLower());
    return it == section.entries.end() ? nullptr : &it->second;
  }

  GUID ParseGuid(const Entry& entry) const {
    if (auto guid = TryStringToGUID(entry.value)) return *guid;
    Fail(entry.line, QStringLiteral("%1 — не GUID в фигурных скобках").arg(QuotedInput(entry.value)));
  }

  TTypeLibVersion ParseVersion(const Entry& entry) const {
    // Up to five digits on either side of one dot.
    const qsizetype dot = entry.value.indexOf(QLatin1Char('.'));
    // Without a dot, major is taken as empty and minor as the whole text; wellFormed is false
    // then, so neither is converted.
    const QStringView majorText = QStringView(entry.value).left(dot < 0 ? 0 : dot);
    const QStringView minorText = QStringView(entry.value).mid(dot + 1);
    const bool wellFormed = dot >= 0 && IsAsciiDigits(majorText, 1, 5) && IsAsciiDigits(minorText, 1, 5);
    // 0x10000 is one above the largest valid part, so one range test catches bad syntax and
    // overflow alike. "1.0" gives 1 and 0; "70000.1" has the right form but fails the range;
    // "1.2.3" fails because its minor text "2.3" is not all digits.
    const uint major = wellFormed ? majorText.toUInt() : 0x10000;
    const uint minor = wellFormed ? minorText.toUInt() : 0x10000;
    if (major > 0xFFFF || minor > 0xFFFF)
      Fail(entry.line, QStringLiteral("%1 — не версия вида старшая.младшая").arg(QuotedInput(entry.value)));
    return TTypeLibVersion{static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor)};
  }

  std::uint32_t ParseLcid(const Entry& entry) const {
    // 0x and up to eight hexadecimal digits, or up to ten decimal ones.
    const QStringView text(entry.value);
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = hex ? IsAsciiHexDigits(text.mid(2), 1, 8) : IsAsciiDigits(text, 1, 10);
    // Base 0 lets the conversion accept the 0x prefix, so "0x409" gives 1033. The value is held in
    // 64 bits because ten digits can reach 9999999999, which the next test must see unwrapped.
    const qulonglong value = ok ? entry.value.toULongLong(&ok, 0) : 0;
    if (!ok || value > 0xFFFFFFFFull)
      Fail(entry.line, QStringLiteral("%1 — не идентификатор языка").arg(QuotedInput(entry.value)));
    return static_cast<std::uint32_t>(value);
  }

  template <std::size_t N>
  std::uint32_t ParseFlags(const Entry* entry, const FlagName (&names)[N]) const {
    // Splitting an empty value would yield one empty word, which the loop would refuse, so
    // "Flags=" is handled here as no flags.
    if (entry == nullptr || entry->value.isEmpty()) return 0;
    std::uint32_t flags = 0;
    for (const QString& part : entry->value.split(QLatin1Char(','))) {
      // For a class, "CanCreate, Hidden" gives 0x2 | 0x10 = 0x12. A trailing comma leaves an empty
      // word and is refused as an unknown flag.
      const QString word = part.trimmed();
      std::optional<std::uint32_t> bit;
      for (const FlagName& name : names)
        if (word.compare(QLatin1String(name.name), Qt::CaseInsensitive) == 0) bit = name.bit;
      if (!bit) Fail(entry->line, QStringLiteral("неизвестный флаг %1").arg(QuotedInput(word)));
      flags |= *bit;
    }
    return flags;
  }

  // Takes sections in text order, so [Library] may stand after imports and classes. The pointer to
  // it serves to detect a second one and, after the loop, a missing one.
  TTypeLibrary Build() const {
    TTypeLibrary library;
    const Section* librarySection = nullptr;
    for (const Section& section : sections_) {
      switch (section.kind) {
        case SectionKind::Library:
          if (librarySection != nullptr) Fail(section.line, QStringLiteral("второй раздел [Library]"));
          librarySection = &section;
          ReadLibrary(section, library);
          break;
        case SectionKind::Import:
          ReadImport(section, library);
          break;
        case SectionKind::CoClass:
          ReadCoClass(section, library);
          break;
      }
    }
    // Reported without a line, as there is no section to point at.
    if (librarySection == nullptr) Fail(QStringLiteral("нет раздела [Library]"));
    return library;
  }

  void ReadLibrary(const Section& section, TTypeLibrary& library) const {
    const Entry& name = Required(section, "Name");
    if (!IsAsciiIdentifier(name.value))
      Fail(name.line, QStringLiteral("%1 — недопустимое имя библиотеки").arg(QuotedInput(name.value)));
    library.name = name.value;
    // When the key is absent the string stays empty, and registration then writes an empty default
    // value for the version key.
    if (const Entry* help = Optional(section, "HelpString")) library.helpString = help->value;
    library.libid = ParseGuid(Required(section, "LIBID"));
    library.version = ParseVersion(Required(section, "Version"));
    library.lcid = ParseLcid(Required(section, "LCID"));
    library.flags = ParseFlags(Optional(section, "Flags"), kLibraryFlags);
  }

  void ReadImport(const Section& section, TTypeLibrary& library) const {
    // Compared by file name ignoring case; two imports with the same LIBID but different names are
    // accepted. The test runs before the values are parsed, so a repeat is reported ahead of a
    // malformed GUID.
    for (const TImportedLibrary& other : library.imports)
      if (other.fileName.compare(section.argument, Qt::CaseInsensitive) == 0)
        Fail(section.line, QStringLiteral("библиотека %1 импортирована дважды").arg(QuotedInput(section.argument)));
    library.imports.push_back(TImportedLibrary{section.argument, ParseGuid(Required(section, "LIBID")),
                                               ParseVersion(Required(section, "Version"))});
  }

  void ReadCoClass(const Section& section, TTypeLibrary& library) const {
    TCoClassInfo coClass;
    coClass.name = section.argument;
    coClass.clsid = ParseGuid(Required(section, "CLSID"));
    coClass.flags = ParseFlags(Optional(section, "Flags"), kCoClassFlags);
    coClass.defaultInterface = ParseGuid(Required(section, "DefaultInterface"));
    if (const Entry* name = Optional(section, "DefaultInterfaceName")) {
      if (!IsAsciiIdentifier(name->value))
        Fail(name->line, QStringLiteral("%1 — недопустимое имя интерфейса").arg(QuotedInput(name->value)));
      coClass.defaultInterfaceName = name->value;
    }
    if (const Entry* help = Optional(section, "HelpString")) coClass.helpString = help->value;
    // Runs once the CLSID is parsed, as it compares both name and identifier with the classes read
    // so far. The line reported is the later section's. Unique identifiers make the first match in
    // FindCoClass the sole one for a library read here.
    for (const TCoClassInfo& other : library.coClasses) {
      if (other.name.compare(coClass.name, Qt::CaseInsensitive) == 0)
        Fail(section.line, QStringLiteral("класс %1 объявлен дважды").arg(QuotedInput(coClass.name)));
      if (other.clsid == coClass.clsid)
        Fail(section.line, QStringLiteral("у классов %1 и %2 один идентификатор %3")
                               .arg(QuotedInput(other.name), QuotedInput(coClass.name), GUIDToString(coClass.clsid)));
    }
    // Moved last, because the messages above still use coClass.
    library.coClasses.push_back(std::move(coClass));
  }

  QString source_;
  // In text order; filled by SplitIntoSections and only read by Build.
  std::vector<Section> sections_;
};

}  // namespace

// Decimal and unpadded: major 1 and minor 10 give "1.10".
QString TTypeLibVersion::ToString() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }

// The result points into coClasses, so it holds while the library lives and that vector is not
// changed; nullptr means no such class.
const TCoClassInfo* TTypeLibrary::FindCoClass(const CLSID& clsid) const {
  for (const TCoClassInfo& coClass : coClasses)
    if (coClass.clsid == clsid) return &coClass;
  return nullptr;
}

TTypeLibrary ReadTypeLibrary(const QByteArray& text, const QString& sourceName) {
  return Reader(sourceName).Read(text);
}

// Compares names with case and returns a pointer into the caller's span, so the entry must outlive
// its use.
const ResourceEntry* FindTypeLibResource(std::span<const ResourceEntry> resources) {
  for (const ResourceEntry& entry : resources)
    if (qstrcmp(entry.name, kTypeLibResourceName) == 0) return &entry;
  return nullptr;
}
