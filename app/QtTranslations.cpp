#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtRussianTranslations::QtRussianTranslations() {
  // The client is Russian whatever the system's language, so the catalogue is chosen by name.
  loaded_ =
      translator_.load(QStringLiteral("qtbase_ru"), Folder()) && QCoreApplication::installTranslator(&translator_);
}

QtRussianTranslations::~QtRussianTranslations() {
  if (loaded_) QCoreApplication::removeTranslator(&translator_);
}

QString QtRussianTranslations::Folder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
