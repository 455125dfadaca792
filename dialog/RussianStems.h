#pragma once
// Russian word forms for the settings search, by Snowball's Russian stemmer: «папки», «папку» and
// «папка» have one stem, and so have «отчёт», «отчета» and «отчётов». Words of other alphabets come
// back as they are. The stemmer is made at the first use and kept, with every stem it gave, for the
// process (the search asks the same few hundred words at every key press).
#include <QString>

// The stem of one folded word (SearchWordsOf); the word itself when the stemmer leaves nothing.
QString RussianStem(const QString& word);
