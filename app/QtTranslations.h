#pragma once
// Qt's own windows (the colour dialog, message boxes, standard buttons) speak Russian like the rest
// of the client: Qt's Russian translations, installed in the application for as long as this lives.
#include <QString>
#include <QTranslator>

class QtRussianTranslations {
public:
  QtRussianTranslations();
  ~QtRussianTranslations();
  QtRussianTranslations(const QtRussianTranslations&) = delete;
  QtRussianTranslations& operator=(const QtRussianTranslations&) = delete;

  // False where Qt's translations are not installed; Qt then speaks English.
  bool Loaded() const { return loaded_; }
  // Where they are looked for.
  static QString Folder();

private:
  QTranslator translator_;
  bool loaded_ = false;
};
