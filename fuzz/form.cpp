// Form descriptions over any text: the parser and the reader either refuse with EFormError or
// build the components, and the reader refuses exactly what the parser refuses, in the same words.
// A text that parses compiles to bytes that read back to the same tree; and any bytes, read as a
// compiled description, give a tree or EFormError. Seeded with the project's own descriptions; the
// host's controls are known, as in the module.
#include <optional>

#include "fuzz/FuzzApplication.h"
#include "fuzz/FuzzSupport.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CompiledForm.h"
#include "platform/vcl/FormParser.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartApplication();
  SetFormScale(1.25);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text = fuzz::Bytes(data, size);
  const QString resource = QStringLiteral("TFUZZ");
  std::optional<QString> parseError;
  try {
    const QByteArray compiled = CompileFormDescription(ParseFormDescription(text, resource));
    fuzz::Check(CompileFormDescription(ReadCompiledFormDescription(compiled, resource)) == compiled,
                "a compiled description reads back to the tree it was compiled from");
  } catch (const EFormError& e) {
    parseError = e.Message();
  }
  static const QByteArray magic = CompiledFormDescriptionMagic();
  try {
    const TFormObject read = ReadCompiledFormDescription(text.startsWith(magic) ? text : magic + text, resource);
    const QByteArray again = CompileFormDescription(read);
    fuzz::Check(CompileFormDescription(ReadCompiledFormDescription(again, resource)) == again,
                "what a compiled description reads to compiles and reads back the same");
  } catch (const EFormError&) {}
  TOwned<TForm> form(new TForm(nullptr));
  try {
    ReadComponentFromText(form.get(), text, resource);
    fuzz::Check(!parseError, "the reader refuses what the parser refuses");
  } catch (const EFormError& e) {
    if (parseError) fuzz::Check(e.Message() == *parseError, "the reader refuses in the parser's words");
  }
  return 0;
}
