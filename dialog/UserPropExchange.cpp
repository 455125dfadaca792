// The dialog's exchange of user properties with the server: one load request when the dialog
// opens, one save request on OK.
#include <optional>
#include <utility>
#include <vector>

#include "dialog/UserProp_Form.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerXml.h"
#include "host/server/SysDM.h"
#include "platform/sysutils/Conversions.h"
#include "platform/xml/XmlDocument.h"

namespace {
const QString kSysParam = QStringLiteral("SYSPARAM");
const QString kName = QStringLiteral("NAME");

// The answer's elements as (name, value), read once and shared by every page. Reading raises at
// the first child that is not an element, as taking it as an element would.
std::vector<std::pair<QString, QString>> ReadResultEntries(const XmlElement& root) {
  std::vector<std::pair<QString, QString>> entries;
  for (const XmlNode& child : root.ChildNodes()) {
    const XmlElement element = child.AsElement();
    entries.emplace_back(GetStrAttr(element, kName), element.Text());
  }
  return entries;
}
}  // namespace

void Tfrm_UserProp::LoadUserPropsFromServer() {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"/>"));
  XmlElement root = request.DocumentElement();
  bool added = false;
  {
    TStrings names;
    for (auto& page : *fr_List) page->GetUserPropNames(names);
    for (int i = 0; i < names.Count(); ++i) {
      XmlElement element = request.CreateElement(kSysParam);
      element.SetAttribute(kName, names[i]);
      root.AppendChild(element);
      added = true;
    }
  }
  if (!added) return;

  const XmlDocument result = ParseResult(ExecXML(request.XML()));
  const XmlElement resultRoot = result.DocumentElement();
  std::optional<std::vector<std::pair<QString, QString>>> entries;
  // Names are not cleared between pages: page i sees the values of pages 1..i.
  TStrings names;
  TStringValueList values;
  for (auto& page : *fr_List) {
    if (!page) continue;
    page->GetUserPropNames(names);
    values.Clear();
    if (!entries) entries = ReadResultEntries(resultRoot);
    for (const auto& [name, value] : *entries)
      if (names.IndexOf(name) >= 0) values.SetValue(name, value);
    page->SetUserProps(values);
  }
}

void Tfrm_UserProp::SaveUserPropsToServer() {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"/>"));
  XmlElement root = request.DocumentElement();
  const QString userId = IntToStr(SysDM().CurrentUserId());
  bool added = false;
  {
    TStringValueList values;
    for (auto& page : *fr_List) {
      if (!page) continue;
      values.Clear();
      page->GetUserProps(values);
      for (int i = 0; i < values.Count(); ++i) {
        const QString name = values.Names(i);
        XmlElement element = request.CreateElement(kSysParam);
        element.SetAttribute(kName, name);
        element.SetAttribute(QStringLiteral("SYSUSER_ID"), userId);
        PutTextCDATA(element, QStringLiteral("PARAM_VALUE"), values.Value(name));
        root.AppendChild(element);
        added = true;
      }
    }
  }
  if (!added) return;
  ExecXML(request.XML());
  SysDM().RefreshDataset();
}
