#pragma once
// Test texts are written in UTF-8 source; Q turns one into the QString the code under test takes.
#include <QString>

inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

#include <QRegularExpression>
#include <algorithm>
#include <QStringList>

// The Latin words of a message that should be Russian, once the names it may quote (paths, keys)
// are taken out. "UTF" stays allowed: it names the encoding a user saves a file in.
inline QStringList LatinWordsOf(QString message, QStringList names) {
  // A path before the names inside it.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& name : names) message.remove(name);
  QStringList words;
  static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
  for (const QRegularExpressionMatch& match : kWord.globalMatch(message))
    if (match.captured() != QLatin1String("UTF")) words << match.captured();
  return words;
}
