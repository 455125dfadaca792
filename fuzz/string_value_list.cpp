// TStringValueList's text over any input: SetText reads every text, each entry is found again by
// its name, and Text() gives a text that reads back to an equal list and to itself.
#include "fuzz/FuzzSupport.h"
#include "host/base/StringValueList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringValueList list;
  list.SetText(QString::fromUtf8(fuzz::Bytes(data, size)));
  for (int i = 0; i < list.Count(); ++i) {
    fuzz::Check(list.IndexOfName(list.Names(i)) == i, "each name is found at its own place");
    fuzz::Check(list.Value(list.Names(i)) == list.ValueFromIndex(i), "each name gives its own value");
  }
  const QString text = list.Text();
  TStringValueList again;
  again.SetText(text);
  fuzz::Check(again == list, "the text reads back to an equal list");
  fuzz::Check(again.Text() == text, "the text of the list read back is the same text");
  return 0;
}
