#pragma once
// How a text is laid out as CDATA so that a reader gets it back exactly: "]]>", which would end a
// section, is split across two, and a carriage return, which a reader would fold into a line feed,
// goes between sections as a character reference. The DOM's PutTextCDATA and XmlTextBuilder both
// lay text out so.
#include <QtGlobal>

// Calls section(from, to) for each CDATA section of text[from, to) and carriageReturn() for each
// carriage return between them, in the text's order; an empty text is one empty section. Text is
// anything indexed by position whose elements compare with char16_t (QStringView, QByteArrayView).
template <class Text, class Section, class Return>
void LayOutCDATA(const Text& text, Section section, Return carriageReturn) {
  qsizetype start = 0;
  bool appended = false;
  const auto appendSection = [&](qsizetype end) {
    section(start, end);
    appended = true;
    start = end;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      if (i > start) appendSection(i);
      carriageReturn();
      appended = true;
      start = i + 1;
    } else if (text[i] == u'>' && i - 2 >= start && text[i - 1] == u']' && text[i - 2] == u']') {
      appendSection(i);  // "]]" closes this section, ">" opens the next
    }
  }
  if (start < text.size() || !appended) appendSection(text.size());
}
