/*
 * Plain text helpers for captions: they unify line breaks, drop accelerator marks and wrap lines
 * to a pixel width.
 */
#include "platform/vcl/CaptionText.h"

#include <QStringList>

QString CaptionLines(const QString& caption) {
  QString text = caption;
  // The pair goes first; replacing lone CRs first would turn each CR LF into two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return text;
}

QString WithoutAccelerators(const QString& caption) {
  // Most captions have no accelerator, and are given back as they are, shared.
  const qsizetype first = caption.indexOf(u'&');
  if (first < 0) return caption;
  QString text;
  text.reserve(caption.size());
  text.append(QStringView(caption).left(first));
  for (qsizetype i = first; i < caption.size(); ++i) {
    // Skips the mark and copies what follows, so `&Save` gives `Save` and `A&&B` gives `A&B`. A
    // trailing `&` marks nothing and stays.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList wrapped;
  for (const QString& line : text.split(u'\n')) {
    QString current;
    for (const QString& word : line.split(u' ')) {
      const QString candidate = current.isEmpty() ? word : current + u' ' + word;
      // An empty line takes its word unmeasured, so an overlong word is never preceded by a blank
      // line.
      if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
        wrapped << current;
        current = word;
      } else {
        current = candidate;
      }
    }
    wrapped << current;
  }
  return wrapped.join(u'\n');
}
