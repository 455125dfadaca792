#include "dialog/RussianStems.h"

#include <QHash>
#include <libstemmer.h>
#include <memory>

#include "platform/sysutils/Exception.h"

namespace {

struct TStemmerDeleter {
  void operator()(sb_stemmer* stemmer) const { sb_stemmer_delete(stemmer); }
};

class TStems {
public:
  TStems() : stemmer_(sb_stemmer_new("russian", "UTF_8")) {
    // Only a build without the Russian algorithm or out of memory gets here; the search cannot work then.
    if (!stemmer_)
      throw Exception(
          QStringLiteral("Поиск настроек: не удалось создать русский стеммер библиотеки libstemmer. Что "
                         "сделать: переустановите пакет libstemmer0d."));
  }

  const QString& Of(const QString& word) {
    auto found = stems_.constFind(word);
    if (found != stems_.constEnd()) return *found;
    const QByteArray utf8 = word.toUtf8();
    const sb_symbol* stem =
        sb_stemmer_stem(stemmer_.get(), reinterpret_cast<const sb_symbol*>(utf8.constData()), utf8.size());
    QString result =
        stem ? QString::fromUtf8(reinterpret_cast<const char*>(stem), sb_stemmer_length(stemmer_.get())) : QString();
    if (result.isEmpty()) result = word;
    return *stems_.insert(word, result);
  }

private:
  std::unique_ptr<sb_stemmer, TStemmerDeleter> stemmer_;
  QHash<QString, QString> stems_;
};

}  // namespace

QString RussianStem(const QString& word) {
  static TStems stems;
  return stems.Of(word);
}
