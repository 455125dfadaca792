/*
 * Turns a parsed form description into a flat block of bytes and back. Writing walks the tree
 * twice: the first pass numbers the distinct strings, the second emits the objects depth first,
 * naming strings by those numbers. Reading rebuilds the string table first, since objects refer to
 * it by index, then follows the same order of fields recursively. Writer and Reader must therefore
 * change together, field for field, along with the version byte. Damaged input ends in EFormError
 * rather than a partial tree.
 */
#include "platform/vcl/CompiledForm.h"

#include <QHash>
#include <QtEndian>
#include <cstring>
#include <limits>

#include "platform/sysutils/Exception.h"

namespace {

constexpr char kMagic[] = "\x7fUPFORM\x02";  // the version is the last byte
// The literal's closing zero is left out: 9 bytes less 1 gives 8, so the count of strings starts
// at offset 8.
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;

// ---------------------------------------------------------------------------------------------

class Writer {
public:
  QByteArray Compile(const TFormObject& root) {
    // Must come before Object: a string missing from index_ would be written as 0, the number of
    // the first string, with no error.
    CollectStrings(root);
    QByteArray out(kMagic, kMagicSize);
    U32(out, static_cast<quint32>(strings_.size()));
    for (const QString& text : strings_) {
      U32(out, static_cast<quint32>(text.size()));
      for (const QChar unit : text) {
        const quint16 le = qToLittleEndian(unit.unicode());
        out.append(reinterpret_cast<const char*>(&le), sizeof le);
      }
    }
    Object(out, root);
    return out;
  }

private:
  // A string's number is its position in strings_, taken before the push. A root named 'Form1' of
  // class 'TForm1' gets 0 and 1, and a later use of either adds nothing.
  void Intern(const QString& text) {
    if (!index_.contains(text)) {
      index_.insert(text, static_cast<quint32>(strings_.size()));
      strings_.push_back(text);
    }
  }
  void CollectStrings(const TFormObject& object) {
    Intern(object.name);
    Intern(object.className);
    for (const TFormProperty& property : object.properties) {
      Intern(property.name);
      // Interned whatever the kind is, though Object refers to the text only for String and
      // Identifier.
      Intern(property.value.text);
      for (const QString& item : property.value.items) Intern(item);
    }
    for (const TFormObject& child : object.children) CollectStrings(child);
  }

  static void U32(QByteArray& out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
  }
  static void U64(QByteArray& out, quint64 value) {
    const quint64 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
  }
  void String(QByteArray& out, const QString& text) const { U32(out, index_.value(text)); }

  void Object(QByteArray& out, const TFormObject& object) const {
    out.append(object.inherited ? '\1' : '\0');
    String(out, object.name);
    String(out, object.className);
    U32(out, static_cast<quint32>(object.line));
    U32(out, static_cast<quint32>(object.properties.size()));
    for (const TFormProperty& property : object.properties) {
      String(out, property.name);
      U32(out, static_cast<quint32>(property.line));
      const TFormValue& value = property.value;
      // The enumerator's numeric value goes into the bytes, so renumbering Kind changes the
      // format.
      out.append(static_cast<char>(value.kind));
      switch (value.kind) {
        case TFormValue::Kind::Integer:
          U64(out, static_cast<quint64>(value.integer));
          break;
        case TFormValue::Kind::Float: {
          quint64 bits = 0;
          // The bit pattern is copied, not converted to text, so the number comes back exactly.
          std::memcpy(&bits, &value.number, sizeof bits);
          U64(out, bits);
          break;
        }
        case TFormValue::Kind::String:
        case TFormValue::Kind::Identifier:
          String(out, value.text);
          break;
        case TFormValue::Kind::Set:
        case TFormValue::Kind::StringList:
          U32(out, static_cast<quint32>(value.items.size()));
          for (const QString& item : value.items) String(out, item);
          break;
      }
    }
    U32(out, static_cast<quint32>(object.children.size()));
    for (const TFormObject& child : object.children) Object(out, child);
  }

  QHash<QString, quint32> index_;
  std::vector<QString> strings_;
};

// ---------------------------------------------------------------------------------------------

// Every read is checked against the end, so bytes cut short or changed fail with a message rather
// than reading past them; a count is checked against what is left before anything is reserved.
class Reader {
public:
  // Skips the magic without looking at it, so the caller must have checked it: on fewer than 8
  // bytes at_ would start past end_. The bytes and the resource name are borrowed and must outlive
  // the reader.
  Reader(const QByteArray& bytes, const QString& resource)
      : at_(bytes.constData() + kMagicSize), end_(bytes.constData() + bytes.size()), resource_(resource) {}

  TFormObject Read() {
    const quint32 count = Count(4);
    // The lengths first, so that one buffer takes every string, each followed by a '\0' as Qt's
    // own strings are (for readers of utf16()); the strings are parts of it (Part), so that a
    // description costs one allocation for its text instead of one a string, and no decoding.
    const char* const table = at_;
    // Counts one extra unit a string for its '\0': 'ab' and an empty string need 3 + 1 = 4.
    qsizetype units = 0;
    for (quint32 i = 0; i < count; ++i) {
      const quint32 length = Count(2);
      Take(std::size_t(length) * 2);
      units += qsizetype(length) + 1;
    }
    at_ = table;
    QString buffer(units, Qt::Uninitialized);
    // Taken once, while nothing shares the buffer: calling data() again after the first Part would
    // detach it, and later strings would land in a copy.
    char16_t* const text = reinterpret_cast<char16_t*>(buffer.data());
    strings_.reserve(count);
    // For 'ab' and an empty string the offsets run 0, 3, 4, and the loop ends at 4 units. These
    // steps fill every unit of the uninitialized buffer.
    for (qsizetype offset = 0; offset < units;) {
      const auto length = qsizetype(Number<quint32>());
      std::memcpy(text + offset, Take(std::size_t(length) * 2), std::size_t(length) * 2);
      if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        for (qsizetype i = offset; i < offset + length; ++i) text[i] = qFromLittleEndian(text[i]);
      text[offset + length] = u'\0';
      strings_.push_back(Part(buffer, offset, length));
      offset += length + 1;
    }
    TFormObject root = Object(1);
    // Bytes left over after the root object mean damage too.
    if (at_ != end_) Fail();
    return root;
  }

private:
  // `length` units of `buffer` from `offset`, sharing it: Qt counts the buffer's references, so a
  // part outlives the reader and the bytes it was read from, and one that is changed is copied.
  static QString Part(const QString& buffer, qsizetype offset, qsizetype length) {
    // Copying the data pointer takes a reference to the buffer; only this copy's start and size
    // are then narrowed.
    QString::DataPointer part = buffer.data_ptr();
    part.ptr += offset;
    part.size = length;
    return QString(std::move(part));
  }

  [[noreturn]] void Fail() const {
    throw EFormError(QStringLiteral("Описание формы %1: скомпилированное описание повреждено").arg(resource_));
  }

  const char* Take(std::size_t size) {
    // Compares with what is left instead of computing at_ + size, which might point beyond the
    // buffer. It also keeps at_ from ever passing end_.
    if (static_cast<std::size_t>(end_ - at_) < size) Fail();
    const char* taken = at_;
    at_ += size;
    return taken;
  }
  template <class T>
  T Number() {
    T value;
    // Copied out because fields are packed with no padding, so a number may lie at an unaligned
    // address.
    std::memcpy(&value, Take(sizeof value), sizeof value);
    return qFromLittleEndian(value);
  }
  // A count of things that take at least `each` bytes apiece.
  quint32 Count(std::size_t each) {
    const auto count = Number<quint32>();
    // Dividing avoids the overflow that count * each could give. With 40 bytes left and 13 apiece,
    // 3 passes and 4 fails.
    if (count > static_cast<std::size_t>(end_ - at_) / each) Fail();
    return count;
  }
  const QString& String() {
    const auto index = Number<quint32>();
    if (index >= strings_.size()) Fail();
    return strings_[index];
  }
  int Line() {
    const auto line = Number<quint32>();
    // The file holds an unsigned number but the tree an int: 2147483647 passes, 2147483648 fails.
    if (line > static_cast<quint32>(std::numeric_limits<int>::max())) Fail();
    return static_cast<int>(line);
  }

  TFormObject Object(int depth) {
    // The root is depth 1, so exactly kMaxFormNesting levels pass. Checked before anything is
    // read, it bounds the recursion whatever the bytes claim.
    if (depth > kMaxFormNesting) Fail();
    TFormObject object;
    const auto inherited = Number<quint8>();
    if (inherited > 1) Fail();
    object.inherited = inherited == 1;
    object.name = String();
    object.className = String();
    object.line = Line();
    const quint32 properties = Count(13);  // the least: name, line, kind and a string
    object.properties.reserve(properties);
    for (quint32 i = 0; i < properties; ++i) {
      TFormProperty& property = object.properties.emplace_back();
      property.name = String();
      property.line = Line();
      Value(property.value);
    }
    // 1 for inherited and five u32s (name, class, line and the two counts): 1 + 5 * 4 = 21.
    const quint32 children = Count(21);  // the least: an object with no properties and no children
    object.children.reserve(children);
    for (quint32 i = 0; i < children; ++i) object.children.push_back(Object(depth + 1));
    return object;
  }

  void Value(TFormValue& value) {
    const auto kind = Number<quint8>();
    // Switches on the raw byte, so a value that matches no Kind reaches default and fails instead
    // of being cast to the enum.
    switch (kind) {
      case static_cast<quint8>(TFormValue::Kind::Integer):
        value.kind = TFormValue::Kind::Integer;
        value.integer = static_cast<qint64>(Number<quint64>());
        return;
      case static_cast<quint8>(TFormValue::Kind::Float): {
        value.kind = TFormValue::Kind::Float;
        const auto bits = Number<quint64>();
        std::memcpy(&value.number, &bits, sizeof bits);
        return;
      }
      case static_cast<quint8>(TFormValue::Kind::String):
      case static_cast<quint8>(TFormValue::Kind::Identifier):
        value.kind = static_cast<TFormValue::Kind>(kind);
        value.text = String();
        return;
      case static_cast<quint8>(TFormValue::Kind::Set):
      case static_cast<quint8>(TFormValue::Kind::StringList): {
        value.kind = static_cast<TFormValue::Kind>(kind);
        const quint32 count = Count(4);
        value.items.reserve(count);
        for (quint32 i = 0; i < count; ++i) value.items.append(String());
        return;
      }
      default:
        Fail();
    }
  }

  const char* at_;
  const char* end_;
  const QString& resource_;
  std::vector<QString> strings_;
};

}  // namespace

// A fresh Writer for each call, since its string table would otherwise carry over into the next
// description.
QByteArray CompileFormDescription(const TFormObject& root) { return Writer().Compile(root); }

QByteArray CompiledFormDescriptionMagic() { return QByteArray(kMagic, kMagicSize); }

// The version byte is part of the comparison, so bytes of another layout version are not
// recognized.
bool IsCompiledFormDescription(const QByteArray& bytes) {
  return bytes.size() >= kMagicSize && std::memcmp(bytes.constData(), kMagic, kMagicSize) == 0;
}

TFormObject ReadCompiledFormDescription(const QByteArray& bytes, const QString& resourceName) {
  if (!IsCompiledFormDescription(bytes))
    throw EFormError(QStringLiteral("Описание формы %1: это не скомпилированное описание").arg(resourceName));
  // The returned strings share the reader's text buffer by reference count, so the tree stays
  // valid after the reader and `bytes` are gone.
  return Reader(bytes, resourceName).Read();
}
