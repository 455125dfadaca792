/*
 * Turns the text of one XML request into the text of one XML answer. AnswerServerRequest parses
 * the request, opens a RESULT element and picks one handler by reference name and action; the
 * handler reads the request tree, asks the storage and appends to the same builder. RESULT is
 * still open while a handler runs, so attributes such as COUNT land on it, and records become its
 * children. Nothing is remembered between calls. A refusal is an EServerError thrown straight
 * through the handler, and the partly built answer is dropped with it.
 */
#include "host/server/ServerRequests.h"

#include <limits>
#include <optional>
#include <utility>

#include "host/server/RefAccessMode.h"
#include "host/server/ServerProtocol.h"
#include "host/server/UserPropertyLimits.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlTextBuilder.h"

namespace {

using namespace ServerProtocol;

// The field names are matched to a storage row by position, ID first, so reordering them here
// without the storages would put values under the wrong attribute names. The reference name
// doubles as the tag of each record in the answer.
const RecordList kRecordLists[] = {
    {RecordList::Kind::UserCerts, "USERCERT", {"ID", "SERIALNUMBER", "SUBJECT", "ISSUER", "VALID_TO"}},
    {RecordList::Kind::MessageSites, "MSGSITE", {"ID", "NAME", "URL"}},
};

// Never returns, so callers can go on using what they have just checked, such as the list pointer
// in List, without a branch for the failed case.
[[noreturn]] void Refuse(const QString& reason) {
  throw EServerError(
      QStringLiteral("Сервер отклонил запрос: %1. Что сделать: сообщите разработчикам, запрос составлен неверно.")
          .arg(reason));
}

// Tests presence, not content: an attribute given as an empty string passes and is returned empty,
// and it is left to the caller to judge that value.
QString RequiredAttribute(const XmlElement& element, const QString& name) {
  if (!element.HasAttribute(name)) {
    Refuse(QStringLiteral("у элемента %1 нет атрибута %2").arg(QuotedInput(element.TagName()), name));
  }
  return element.GetAttribute(name);
}

// The children of a request element, every one an element of the given tag (or of `other`).
std::vector<XmlElement> ItemsOf(const XmlElement& parent, const QString& tag, const QString& other = {}) {
  std::vector<XmlElement> items;
  for (const XmlNode& child : parent.ChildNodes()) {
    // A child that is no element, such as stray text, fails this test just like a wrong tag. An
    // empty `other` must not count as a second permitted tag, hence the extra check.
    const bool known = child.IsElement() && (child.AsElement().TagName() == tag ||
                                             (!other.isEmpty() && child.AsElement().TagName() == other));
    if (!known) {
      Refuse(QStringLiteral("в %1 есть %2, а допустимы только элементы %3")
                 .arg(QuotedInput(parent.TagName()), QuotedInput(child.NodeName()),
                      other.isEmpty() ? tag : tag + QStringLiteral(" и ") + other));
    }
    items.push_back(child.AsElement());
  }
  return items;
}

// Takes decimal digits with an optional leading minus, and gives nothing for other text. The scan
// comes first because toLongLong alone would also take a plus sign or surrounding spaces. An empty
// text, a lone minus or a number beyond 64 bits passes the scan and is then turned down by the
// conversion. "007" gives 7.
std::optional<std::int64_t> ParseUserId(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if ((c < u'0' || c > u'9') && !(i == 0 && c == u'-')) return std::nullopt;
  }
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// The tags around one property of an answer, with room to spare; its name is escaped at worst six bytes a character.
constexpr qsizetype kItemMarkup = 64;

// Collects the names first and asks the storage once for the whole list. The answer can hold fewer
// elements than the request, since names without a stored row are left out, so a reader must match
// by NAME and not by position.
void Load(const XmlElement& request, XmlTextBuilder& answer, std::int64_t userId, IServerStorage& storage) {
  QStringList names;
  for (const XmlElement& item : ItemsOf(request, kSysParam)) {
    names << RequiredAttribute(item, kName);
  }
  const std::vector<UserProperty> properties = storage.LoadProperties(names);
  // One buffer of the answer's size: growing it step by step would hold the values twice at times.
  qsizetype size = 0;
  // An upper estimate: a 10-character name counts 64 + 60 bytes, plus the exact or escaped size
  // that the builder reports for its value.
  for (const UserProperty& property : properties)
    size += kItemMarkup + 6 * property.name.size() + XmlTextBuilder::CDATATextSizeUtf8(property.value);
  answer.Reserve(size);
  for (const UserProperty& property : properties) {
    // A value goes to the dialog exactly as stored or not at all: one that XML could only carry
    // changed would be written back changed by an untouched OK.
    try {
      CheckXmlCharsUtf8(
          property.value,
          QStringLiteral("Значение параметра %1 пользователя %2").arg(QuotedInput(property.name)).arg(userId));
    } catch (const EDOMError& e) {
      // The handler's errors leave as EServerError, the type that AnswerServerRequest promises,
      // not as an error of the XML layer.
      throw EServerError(e.Message());
    }
    answer.Open(kSysParam);
    answer.Attribute(kName, property.name);
    answer.CDATATextUtf8(property.value);
    answer.Close();
  }
}

// A property of a save: its value, and what the session loaded for it (LOADED_VALUE, or
// LOADED_AS_VALUE="1" when that is the value itself; neither when it had no row) with whether the
// session changed it (CHANGED="0"). An element without CHANGED is
// written whatever the server holds, as every save was before sessions were merged per key. The
// values are borrowed from the request's tree, which outlives the save.
UserProperty SavedProperty(const XmlElement& item, const QString& name) {
  // Optional, so that a PARAM_VALUE that is present but empty (a valid empty value) differs from
  // one that is absent, which is refused below.
  std::optional<QByteArray> value;
  UserProperty property{name, {}, std::nullopt, true};
  for (const XmlNode& child : item.ChildNodes()) {
    const bool isValue = child.IsElement() && child.AsElement().TagName() == kParamValue;
    const bool isLoaded = child.IsElement() && child.AsElement().TagName() == kLoadedValue;
    if (!isValue && !isLoaded) {
      Refuse(QStringLiteral("в параметре %1 есть %2, а допустимы только элементы PARAM_VALUE и LOADED_VALUE")
                 .arg(QuotedInput(name), QuotedInput(child.NodeName())));
    }
    // The tag chooses which of the two values this child fills. A slot already filled means the
    // element came twice, and that is refused because neither copy could be preferred; an empty
    // first copy counts as filled too.
    std::optional<QByteArray>& slot = isValue ? value : property.loadedValue;
    if (slot) Refuse(QStringLiteral("в параметре %1 элемент %2 повторяется").arg(QuotedInput(name), child.NodeName()));
    slot = child.AsElement().TextUtf8();
  }
  if (!value)
    Refuse(QStringLiteral("у параметра %1 должен быть ровно один элемент PARAM_VALUE").arg(QuotedInput(name)));
  property.value = *value;
  if (item.HasAttribute(kLoadedAsValue)) {
    const QString same = item.GetAttribute(kLoadedAsValue);
    if (same != QStringLiteral("0") && same != QStringLiteral("1")) {
      Refuse(QStringLiteral("у параметра %1 атрибут LOADED_AS_VALUE равен %2, а допустимы только 0 и 1")
                 .arg(QuotedInput(name), QuotedInput(same)));
    }
    // Spares the request from carrying an unchanged value twice. With an empty value this sets
    // loadedValue to an empty array, which still means a row was loaded, unlike no loadedValue at
    // all. Giving both forms is refused even if they agree.
    if (same == QStringLiteral("1")) {
      if (property.loadedValue)
        Refuse(QStringLiteral("у параметра %1 есть и элемент LOADED_VALUE, и атрибут LOADED_AS_VALUE=\"1\"")
                   .arg(QuotedInput(name)));
      property.loadedValue = property.value;
    }
  }
  if (item.HasAttribute(kChanged)) {
    const QString changed = item.GetAttribute(kChanged);
    if (changed != QStringLiteral("0") && changed != QStringLiteral("1")) {
      Refuse(QStringLiteral("у параметра %1 атрибут CHANGED равен %2, а допустимы только 0 и 1")
                 .arg(QuotedInput(name), QuotedInput(changed)));
    }
    property.changed = changed == QStringLiteral("1");
  }
  return property;
}

// Empty when the request names no save; refused when it names one in another form.
QString SaveIdOf(const XmlElement& request, bool required) {
  if (!request.HasAttribute(kSaveId)) {
    // Called for its exception: the attribute is known to be absent here, so this throws and the
    // empty return is reached only when the identifier is optional.
    if (required) RequiredAttribute(request, kSaveId);
    return {};
  }
  const QString id = request.GetAttribute(kSaveId);
  // A SAVE_ID that is present but empty fails on its length, so an empty result from this function
  // can only mean that the attribute was absent. Capital A to F are refused as well.
  bool valid = id.size() == 32;
  for (const QChar c : id) valid = valid && (c.isDigit() || (c >= u'a' && c <= u'f'));
  if (!valid)
    Refuse(QStringLiteral("SAVE_ID равен %1, а должен быть из 32 шестнадцатеричных цифр").arg(QuotedInput(id)));
  return id;
}

// Who saves and how, as the request's root says; what it may say is checked here, once for every server.
SaveOrigin OriginOf(const XmlElement& request) {
  SaveOrigin origin;
  origin.workstation = GetStrAttr(request, kWorkstation);
  if (origin.workstation.size() > kMaxUserPropertyNameLength) {
    Refuse(QStringLiteral("имя рабочего места %1 длиннее %2 символов")
               .arg(QuotedInput(origin.workstation))
               .arg(kMaxUserPropertyNameLength));
  }
  // Without HOW the field keeps the default of SaveOrigin; an empty HOW is not the same as none
  // and is refused.
  if (request.HasAttribute(kHow)) {
    origin.how = request.GetAttribute(kHow);
    // An administrator's changes are made by the administrator's own program, never through a
    // user's session.
    if (origin.how != HistoryHow::kDialog && origin.how != HistoryHow::kImport && origin.how != HistoryHow::kCopy) {
      Refuse(QStringLiteral("атрибут HOW равен %1, а допустимы dialog, import и copy").arg(QuotedInput(origin.how)));
    }
  }
  origin.saveId = SaveIdOf(request, false);
  return origin;
}

// Splits the items into properties, which the storage writes, and client parameters, which are
// only handed over in the origin for the history. The storage is called once, after both lists
// have passed.
void Save(const XmlElement& request, XmlTextBuilder& answer, std::int64_t userId, IServerStorage& storage) {
  // The whole request is checked before anything is written: one bad element and nothing is.
  SaveOrigin origin = OriginOf(request);
  std::vector<UserProperty> properties;
  std::vector<UserProperty> clientParams;  // measured by the same limits
  for (const XmlElement& item : ItemsOf(request, kSysParam, kClientParam)) {
    const QString name = RequiredAttribute(item, kName);
    // A client parameter has no owner check: it needs no SYSUSERID and is not written as a
    // property of the user.
    if (item.TagName() == kClientParam) {
      clientParams.push_back(SavedProperty(item, name));
      continue;
    }
    const QString owner = RequiredAttribute(item, kSysUserId);
    // An owner that is not a number parses to nothing, which compares unequal to any session user,
    // so it is refused here together with another user's number. One such item stops the whole
    // save.
    if (ParseUserId(owner) != userId) {
      throw EServerError(
          QStringLiteral("Сервер отказал: параметр %1 адресован пользователю %2, а в этом сеансе работает "
                         "пользователь %3. Ничего не сохранено.")
              .arg(QuotedInput(name), QuotedInput(owner))
              .arg(userId));
    }
    properties.push_back(SavedProperty(item, name));
  }
  CheckUserPropertyLimits(properties);
  // Measured apart from the properties, so the two lists do not add up against one limit.
  CheckUserPropertyLimits(clientParams);
  for (const UserProperty& param : clientParams) {
    // Compares values and ignores CHANGED: a parameter loaded as "5" and sent as "5" leaves no
    // record, "5" to "6" does. One without a loaded value differs from any value, even an empty
    // one, and is recorded.
    if (param.loadedValue != param.value) origin.clientParams.push_back({param.name, param.loadedValue, param.value});
  }
  storage.SaveProperties(properties, origin);
  // Counts the properties sent, not the rows written: with three sent, one of them unchanged and
  // skipped by the storage's merge, COUNT is still 3.
  answer.Attribute(kCount, QString::number(properties.size()));
}

void History(const XmlElement& request, XmlTextBuilder& answer, std::int64_t userId, IServerStorage& storage) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("в запросе журнала изменений не должно быть содержимого"));
  const std::vector<HistoryRecord> records = storage.History();
  qsizetype size = 0;
  for (const HistoryRecord& record : records) {
    // Room for four tags' worth of markup per record, 256 bytes, to cover CHANGE with its
    // attributes and the BEFORE and AFTER elements.
    size += 4 * kItemMarkup + 6 * (record.name.size() + record.workstation.size());
    for (const auto& value : {record.before, record.after})
      if (value) size += XmlTextBuilder::CDATATextSizeUtf8(*value);
  }
  answer.Reserve(size);
  for (const HistoryRecord& record : records) {
    answer.Open(kChange);
    answer.Attribute(kId, QString::number(record.id));
    answer.Attribute(kSaveId, record.saveId);
    answer.Attribute(kAt, record.at);
    answer.Attribute(kKind, record.clientParam ? kClientParam : kSysParam);
    answer.Attribute(kName, record.name);
    answer.Attribute(kWorkstation, record.workstation);
    answer.Attribute(kHow, record.how);
    answer.Attribute(kApplied, record.applied ? QStringLiteral("1") : QStringLiteral("0"));
    // Pointers keep the loop from copying the values. A missing side gets no element, while an
    // empty value gets an empty one, so a reader can tell "no value" from "empty value".
    for (const auto& [tag, value] : {std::pair{&kBefore, &record.before}, std::pair{&kAfter, &record.after}}) {
      if (!*value) continue;
      try {
        CheckXmlCharsUtf8(
            **value,
            QStringLiteral("Запись журнала изменений %1 пользователя %2").arg(QuotedInput(record.name)).arg(userId));
      } catch (const EDOMError& e) {
        throw EServerError(e.Message());
      }
      answer.Open(*tag);
      answer.CDATATextUtf8(**value);
      answer.Close();
    }
    answer.Close();
  }
}

void NotApplied(const XmlElement& request, XmlTextBuilder& answer, IServerStorage& storage) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("в запросе отметки журнала не должно быть содержимого"));
  // The identifier is required and checked while the argument is evaluated, so a bad one throws
  // before any record is marked. COUNT may be 0.
  answer.Attribute(kCount, QString::number(storage.MarkNotApplied(SaveIdOf(request, true))));
}

void Saved(const XmlElement& request, XmlTextBuilder& answer, IServerStorage& storage) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("в запросе о сохранении не должно быть содержимого"));
  answer.Attribute(kSaved, storage.SaveCommitted(SaveIdOf(request, true)) ? QStringLiteral("1") : QStringLiteral("0"));
}

void AccessMode(const QString& refName, const XmlElement& request, XmlTextBuilder& answer, IServerStorage& storage) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("в запросе режима доступа не должно быть содержимого"));
  const std::int64_t mode = storage.AccessMode(refName);
  // A mode outside the type's range grants nothing: cut to a byte it could come out 0, full editing.
  if (mode < 0 || mode > std::numeric_limits<TRefAccessMode>::max()) {
    throw EServerError(QStringLiteral("Режим доступа к справочнику %1 записан как %2, а это не целое число от 0 до "
                                      "255; доступ не дан. Что сделать: администратору — исправить режим доступа "
                                      "в базе данных сервера.")
                           .arg(QuotedInput(refName))
                           .arg(mode));
  }
  answer.Attribute(kAccessMode, QString::number(mode));
}

void List(const QString& refName, const XmlElement& request, XmlTextBuilder& answer, IServerStorage& storage) {
  const RecordList* list = nullptr;
  for (const RecordList& candidate : kRecordLists) {
    // Ignores letter case, as the dispatch does for the other reference names.
    if (refName.compare(QString::fromLatin1(candidate.refName), Qt::CaseInsensitive) == 0) list = &candidate;
  }
  if (!list) Refuse(QStringLiteral("у сервера нет списка записей %1").arg(QuotedInput(refName)));
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("в запросе списка не должно быть содержимого"));
  // The table's spelling, not the request's: asked for "usercert", the records are still USERCERT
  // elements, while REFNAME on RESULT repeats what was asked.
  const QString tag = QString::fromLatin1(list->refName);
  for (const QStringList& row : storage.Records(*list)) {
    answer.Open(tag);
    // Runs over the row, so a storage must not return more columns than the list has fields; the
    // index would pass the end of them.
    for (qsizetype column = 0; column < row.size(); ++column) {
      answer.Attribute(QString::fromLatin1(list->fields[column]), row[column]);
    }
    answer.Close();
  }
}

void Policies(const XmlElement& request, XmlTextBuilder& answer, IServerStorage& storage) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("в запросе политик не должно быть содержимого"));
  for (const TPolicyRecord& record : storage.Policies()) {
    answer.Open(kPolicy);
    answer.Attribute(kName, record.name);
    answer.Attribute(kLocked, record.locked ? QStringLiteral("1") : QStringLiteral("0"));
    if (record.locked) answer.Attribute(kReason, record.reason);
    answer.Attribute(kSource, record.source);
    if (record.value) {
      // Tells an empty value from none, which would look alike as element text.
      answer.Attribute(kHasValue, QStringLiteral("1"));
      answer.CDATAText(*record.value);
    }
    answer.Close();
  }
}

}  // namespace

// Takes the text by value and moves it into the document, so a caller can give up its buffer and
// large values are not duplicated. The order is parse, check the root, read REFNAME and ACTION,
// then dispatch.
QByteArray AnswerServerRequest(QByteArray requestText, std::int64_t sessionUserId, IServerStorage& storage) {
  XmlDocument request;
  try {
    request.LoadUtf8(std::move(requestText));
  } catch (const EDOMError& e) {
    Refuse(e.Message());
  }
  const XmlElement root = request.DocumentElement();
  if (root.TagName() != kReference) {
    Refuse(QStringLiteral("корневой элемент — не REFERENCE"));
  }
  const QString refName = RequiredAttribute(root, kRefName);
  const QString action = RequiredAttribute(root, kAction);

  XmlTextBuilder result;
  result.Open(kResult);
  result.Attribute(kRefName, refName);
  result.Attribute(kAction, action);

  // Reference names ignore letter case, actions do not: "sysparam" with the right action works, an
  // action in another case ends in the refusal below.
  const bool sysParam = refName.compare(kSysParam, Qt::CaseInsensitive) == 0;
  if (sysParam && action == kLoad) {
    Load(root, result, sessionUserId, storage);
  } else if (sysParam && action == kSave) {
    Save(root, result, sessionUserId, storage);
  } else if (action == kPolicyAction && refName.compare(kUserProp, Qt::CaseInsensitive) == 0) {
    Policies(root, result, storage);
  } else if (sysParam && action == kSavedAction) {
    Saved(root, result, storage);
  } else if (sysParam && action == kHistory) {
    History(root, result, sessionUserId, storage);
  } else if (sysParam && action == kNotApplied) {
    NotApplied(root, result, storage);
  } else if (action == kAccess) {
    // Accepts any reference name, as the storage answers 0 for one it has no mode for; List, by
    // contrast, refuses names outside its table.
    AccessMode(refName, root, result, storage);
  } else if (action == kList) {
    List(refName, root, result, storage);
  } else {
    Refuse(
        QStringLiteral("неизвестное действие %1 над справочником %2").arg(QuotedInput(action), QuotedInput(refName)));
  }
  return result.Take();
}
