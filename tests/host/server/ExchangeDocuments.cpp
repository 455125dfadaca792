/*
 * Builds load, save and list requests as XML, sends them over a server channel and turns the
 * answers into plain pairs or rows that tests can compare directly. Each sending helper makes one
 * ExecXML call and catches nothing, so a refusal reaches the test as the exception the channel
 * raised. Rows and pairs keep the order of the answer.
 */
#include "tests/host/server/ExchangeDocuments.h"

#include "host/server/ServerProtocol.h"

QString LoadRequest(const QStringList& names) {
  XmlDocument doc;
  doc.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"/>"));
  XmlElement root = doc.DocumentElement();
  // Names go in as given, repeats included, and an empty list leaves the root without children;
  // tests of order and repetition rely on that.
  for (const QString& name : names)
    root.AppendElement(QStringLiteral("SYSPARAM")).SetAttribute(QStringLiteral("NAME"), name);
  return doc.XML();
}

QString SaveRequest(const Values& entries, const QString& userId) {
  XmlDocument doc;
  doc.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"/>"));
  XmlElement root = doc.DocumentElement();
  for (const auto& [name, value] : entries) {
    XmlElement item = root.AppendElement(QStringLiteral("SYSPARAM"));
    item.SetAttribute(QStringLiteral("NAME"), name);
    // Null and empty differ here: QString("") still writes an empty SYSUSER_ID, while QString()
    // leaves the attribute out.
    if (!userId.isNull()) item.SetAttribute(QStringLiteral("SYSUSER_ID"), userId);
    PutTextCDATA(item, QStringLiteral("PARAM_VALUE"), value);
  }
  return doc.XML();
}

// The user id goes on each entry unchecked, so it must match the session's user unless a refusal
// is wanted.
void Save(IServerChannel& server, std::int64_t userId, const Values& entries) {
  server.ExecXML(SaveRequest(entries, QString::number(userId)));
}

void SaveMerged(IServerChannel& server, std::int64_t userId, const std::vector<UserProperty>& properties) {
  XmlDocument doc;
  doc.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"/>"));
  XmlElement root = doc.DocumentElement();
  for (const UserProperty& property : properties) {
    XmlElement item = root.AppendElement(QStringLiteral("SYSPARAM"));
    item.SetAttribute(QStringLiteral("NAME"), property.name);
    item.SetAttribute(QStringLiteral("SYSUSER_ID"), QString::number(userId));
    item.SetAttribute(QStringLiteral("CHANGED"), property.changed ? QStringLiteral("1") : QStringLiteral("0"));
    PutTextCDATA(item, QStringLiteral("PARAM_VALUE"), QString::fromUtf8(property.value));
    // Tests whether a value was loaded, not whether it has text, so a key loaded as empty still
    // sends an empty LOADED_VALUE.
    if (property.loadedValue)
      PutTextCDATA(item, QStringLiteral("LOADED_VALUE"), QString::fromUtf8(*property.loadedValue));
  }
  server.ExecXML(doc.XML());
}

Values Load(IServerChannel& server, const QStringList& names) {
  const XmlDocument answer = ParseResult(server.ExecXML(LoadRequest(names)));
  Values values;
  for (const XmlNode& child : answer.DocumentElement().ChildNodes()) {
    const XmlElement element = child.AsElement();
    values.emplace_back(GetStrAttr(element, QStringLiteral("NAME")), element.Text());
  }
  return values;
}

std::vector<QStringList> Records(IServerChannel& server, const QString& refName, const QStringList& fields) {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE action=\"list\"/>"));
  request.DocumentElement().SetAttribute(QStringLiteral("ref_name"), refName);
  std::vector<QStringList> records;
  for (const XmlNode& child : ParseResult(server.ExecXML(request.XML())).DocumentElement().ChildNodes()) {
    QStringList record;
    // One string per asked field, in the order of the fields, so a row compares directly with a
    // literal list.
    for (const QString& field : fields) record << GetStrAttr(child.AsElement(), field);
    records.push_back(record);
  }
  return records;
}
