/*
 * Exchanges history requests with the server over the channel it is given. Reading turns each
 * CHANGE element into a record in the order of the answer, and marking sends a save's identifier
 * and returns the server's count. Both parse the answer as a document first, so text that is not
 * XML raises.
 */
#include "host/server/ServerHistory.h"

#include <QDateTime>

#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"

// The final Z of the format is plain text, true only because the time is taken in UTC.
QString HistoryTimeNow() {
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

std::vector<HistoryRecord> AskHistory(IServerChannel& channel) {
  using namespace ServerProtocol;
  const XmlDocument request = NewRequest(kSysParam, kHistory);
  const XmlDocument answer = ParseResultUtf8(channel.ExecXMLUtf8(request.XML().toUtf8()));
  std::vector<HistoryRecord> records;
  for (const XmlNode& node : answer.DocumentElement().ChildNodes()) {
    if (!node.IsElement() || node.AsElement().TagName() != kChange) continue;
    const XmlElement change = node.AsElement();
    HistoryRecord record;
    // An absent or non-numeric ID becomes 0 rather than an error.
    record.id = GetStrAttr(change, kId).toLongLong();
    record.saveId = GetStrAttr(change, kSaveId);
    record.at = GetStrAttr(change, kAt);
    record.clientParam = GetStrAttr(change, kKind) == kClientParam;
    record.name = GetStrAttr(change, kName);
    record.workstation = GetStrAttr(change, kWorkstation);
    record.how = GetStrAttr(change, kHow);
    // Only an explicit "0" means not applied; a record without the attribute counts as applied.
    record.applied = GetStrAttr(change, kApplied) != QStringLiteral("0");
    for (const XmlNode& part : change.ChildNodes()) {
      if (!part.IsElement()) continue;
      const XmlElement element = part.AsElement();
      // Copied: the text is borrowed from the answer, which goes when this returns.
      const QByteArray text = element.TextUtf8();
      // Without a BEFORE element the field stays unset, while an empty one sets it to an empty
      // value, which keeps "no value" apart from "empty value".
      if (element.TagName() == kBefore) record.before = QByteArray(text.constData(), text.size());
      if (element.TagName() == kAfter) record.after = QByteArray(text.constData(), text.size());
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::int64_t MarkSaveNotApplied(IServerChannel& channel, const QString& saveId) {
  using namespace ServerProtocol;
  XmlDocument request = NewRequest(kSysParam, kNotApplied);
  request.DocumentElement().SetAttribute(kSaveId, saveId);
  const XmlDocument answer = ParseResultUtf8(channel.ExecXMLUtf8(request.XML().toUtf8()));
  return GetStrAttr(answer.DocumentElement(), kCount).toLongLong();
}
