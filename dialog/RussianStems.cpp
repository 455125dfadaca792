#include "dialog/RussianStems.h"

#include <QHash>
#include <dlfcn.h>
#include <libstemmer.h>
#include <memory>

#include "platform/sysutils/Exception.h"

namespace {

// The library is loaded when the search first asks for a stem, not with the module: most openings
// never search, and its tables would cost every start some 650 KB and its relocations.
struct TStemmerLibrary {
  decltype(&sb_stemmer_new) create = nullptr;
  decltype(&sb_stemmer_delete) destroy = nullptr;
  decltype(&sb_stemmer_stem) stem = nullptr;
  decltype(&sb_stemmer_length) length = nullptr;

  TStemmerLibrary() {
    void* library = ::dlopen(USERPROP_STEMMER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library) {
      create = reinterpret_cast<decltype(create)>(::dlsym(library, "sb_stemmer_new"));
      destroy = reinterpret_cast<decltype(destroy)>(::dlsym(library, "sb_stemmer_delete"));
      stem = reinterpret_cast<decltype(stem)>(::dlsym(library, "sb_stemmer_stem"));
      length = reinterpret_cast<decltype(length)>(::dlsym(library, "sb_stemmer_length"));
    }
    if (!create || !destroy || !stem || !length)
      throw Exception(QStringLiteral("Поиск настроек: не загружается библиотека %1 (%2). Что сделать: установите "
                                     "пакет libstemmer0d или переустановите его.")
                          .arg(QLatin1String(USERPROP_STEMMER_LIBRARY),
                               QString::fromLocal8Bit(library ? "в ней нет нужных функций" : ::dlerror())));
  }
};

const TStemmerLibrary& Stemmer() {
  static const TStemmerLibrary library;
  return library;
}

struct TStemmerDeleter {
  void operator()(sb_stemmer* stemmer) const { Stemmer().destroy(stemmer); }
};

class TStems {
public:
  TStems() : stemmer_(Stemmer().create("russian", "UTF_8")) {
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
        Stemmer().stem(stemmer_.get(), reinterpret_cast<const sb_symbol*>(utf8.constData()), utf8.size());
    QString result =
        stem ? QString::fromUtf8(reinterpret_cast<const char*>(stem), Stemmer().length(stemmer_.get())) : QString();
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
