// The XML DOM over any text: loading either refuses with EDOMError or gives a tree that every
// reading operation can walk, whose text reads back to itself, and that the building operations can
// make again, node for node, to the same text.
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/sysutils/Exception.h"
#include "platform/xml/XmlDocument.h"

namespace {

// Makes the tree of `from` again in `to` with SetAttribute and the Append operations. Returns
// false when the tree holds a comment or a processing instruction, which they cannot make.
bool Rebuild(const XmlElement& from, XmlDocument& to) {
  to.LoadXML(QStringLiteral("<%1/>").arg(from.TagName()));
  std::vector<std::pair<XmlElement, XmlElement>> pending{{from, to.DocumentElement()}};
  while (!pending.empty()) {
    auto [source, target] = pending.back();
    pending.pop_back();
    for (const auto& [name, value] : source.Attributes()) target.SetAttribute(name, value);
    for (const XmlNode& child : source.ChildNodes()) {
      switch (child.Kind()) {
        case XmlNodeKind::Element: {
          const XmlElement element = child.AsElement();
          pending.emplace_back(element, target.AppendElement(element.TagName()));
          break;
        }
        case XmlNodeKind::Text:
          target.AppendText(child.Value());
          break;
        case XmlNodeKind::CData:
          target.AppendCDATA(child.Value());
          break;
        case XmlNodeKind::Comment:
        case XmlNodeKind::ProcessingInstruction:
          return false;
      }
    }
  }
  return true;
}

// Comments and processing instructions outside the root are written too, and no copy makes them.
bool OnlyTheRoot(const QString& text) {
  return !text.startsWith(u"<!") && !text.startsWith(u"<?") && !text.endsWith(u"-->") && !text.endsWith(u"?>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument document;
  try {
    document.LoadXML(QString::fromUtf8(fuzz::Bytes(data, size)));
  } catch (const EDOMError&) {
    fuzz::Check(!document.HasDocumentElement(), "a refused text leaves the document empty");
    return 0;
  }
  const XmlElement root = document.DocumentElement();
  (void)root.Text();
  const QString text = document.XML();

  XmlDocument again;
  try {
    again.LoadXML(text);
  } catch (const EDOMError&) {
    fuzz::Check(false, "the written text of a loaded document loads");
  }
  fuzz::Check(again.XML() == text, "the written text reads back to the same text");

  XmlDocument copy;
  try {
    if (Rebuild(root, copy) && OnlyTheRoot(text))
      fuzz::Check(copy.XML() == text, "a copy made node by node writes the same text");
  } catch (const EDOMError&) {
    fuzz::Check(false, "every name and text a loaded document holds can be set again");
  }
  return 0;
}
