// The dialog's exchange of user properties with the server: one load request when the dialog
// opens, one save request on OK.
#include <QSysInfo>
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dialog/UserProp_Form.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerHistory.h"
#include "host/server/ServerProtocol.h"
#include "host/server/ServerRequests.h"
#include "host/server/SysDM.h"
#include "host/ui/BusyCursor.h"
#include "platform/sysutils/CaseFold.h"
#include "platform/sysutils/Conversions.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlTextBuilder.h"

namespace {
using namespace ServerProtocol;

// The answer's elements, read once for all pages, and for each the first page whose names ask for
// it. Page i is handed every element asked for by pages 1..i: the same as looking each element's
// name up in the names gathered so far, without a look-up per element and page.
class TLoadedEntries {
public:
  // Raises at the first child that is not an element, as taking it as an element would.
  explicit TLoadedEntries(const XmlElement& root) {
    for (const XmlNode& child : root.ChildNodes()) {
      const XmlElement element = child.AsElement();
      const QString name = GetStrAttr(element, kName);
      byName_[CaseFolded(name)].push_back(static_cast<int>(entries_.size()));
      entries_.push_back({name, element.Text(), kNotAsked});
    }
  }

  // Page `page` appended names[from..to): every element of a name asked for the first time now
  // belongs to that page and all after it.
  void Ask(const TStrings& names, int from, int to, int page) {
    for (int i = from; i < to; ++i) {
      auto it = byName_.find(CaseFolded(names[i]));
      if (it == byName_.end()) continue;
      for (int entry : it->second)
        entries_[static_cast<std::size_t>(entry)].firstPage =
            std::min(entries_[static_cast<std::size_t>(entry)].firstPage, page);
      byName_.erase(it);
    }
  }

  // In the answer's order, so that a name returned twice ends with the later value.
  void Fill(TStringValueList& values, int page) const {
    for (const Entry& entry : entries_)
      if (entry.firstPage <= page) values.SetValue(entry.name, entry.value);
  }

  // Every element some page asked for, as what the session loaded.
  void Remember(TUserPropBaseline& baseline) const {
    for (const Entry& entry : entries_)
      if (entry.firstPage != kNotAsked) baseline.SetLoaded(entry.name, entry.value);
  }

private:
  static constexpr int kNotAsked = std::numeric_limits<int>::max();
  struct Entry {
    QString name, value;
    int firstPage;
  };
  std::vector<Entry> entries_;
  std::unordered_map<QString, std::vector<int>> byName_;
};

// An answer that is no RESULT, or counts other than what was sent, says the save did not happen as
// asked: OK must not close as if it had. An answer that does not count says nothing against it.
void CheckSaved(const XmlDocument& answer, int sent) {
  const XmlElement root = answer.DocumentElement();
  if (root.TagName() != kResult)
    throw EServerError(
        QStringLiteral("Сервер не подтвердил сохранение параметров пользователя: вместо RESULT он ответил "
                       "%1. Что сделать: нажмите OK ещё раз; если ошибка повторится, сообщите "
                       "администратору сервера.")
            .arg(QuotedInput(root.TagName())));
  const QString count = GetStrAttr(root, kCount);
  if (root.HasAttribute(kCount) && count != QString::number(sent))
    throw EServerError(
        QStringLiteral("Сервер сохранил не все параметры пользователя: %1 из %2. Что сделать: нажмите OK "
                       "ещё раз; если ошибка повторится, сообщите администратору сервера.")
            .arg(QuotedInput(count))
            .arg(sent));
}

// The server refuses the whole save for one value beyond its limit; said before anything is sent,
// and with the key, so that the user knows which field to shorten.
// The value's size in UTF-8 when it is beyond the server's limit, else 0.
qsizetype BytesBeyondTheLimit(const QString& value) {
  // A UTF-16 unit is at most three UTF-8 bytes: most values need no count.
  if (value.size() <= kMaxUserPropertyValueBytes / 3) return 0;
  const qsizetype bytes = value.toUtf8().size();
  return bytes > kMaxUserPropertyValueBytes ? bytes : 0;
}

void CheckUserPropertyValueSize(const QString& name, const QString& value) {
  const qsizetype bytes = BytesBeyondTheLimit(value);
  if (bytes == 0) return;
  throw EServerError(QStringLiteral("Значение параметра %1 занимает %2 байт, а сервер хранит не больше %3 байт "
                                    "(1 МиБ) на значение. Сократите его и сохраните снова")
                         .arg(QuotedInput(name))
                         .arg(bytes)
                         .arg(kMaxUserPropertyValueBytes));
}
}  // namespace

void Tfrm_UserProp::LoadUserPropsFromServer() {
  userPropBaseline_ = {};
  // What every page shows once the load is through is what OK compares with to tell a change.
  const auto rememberShown = [this] {
    TStringValueList shown;
    int pageIndex = 0;
    for (auto& page : *fr_List) {
      shown.Clear();
      page->GetUserProps(shown);
      userPropBaseline_.SetShown(pageIndex++, shown);
    }
  };
  // Each page is asked for its names once; where its names end in the list they share tells which
  // of the answer's values it is handed. Names are not cleared between pages: page i sees the values
  // of pages 1..i.
  TStrings names;
  std::vector<int> pageEnds;
  pageEnds.reserve(fr_List->size());
  for (auto& page : *fr_List) {
    page->GetUserPropNames(names);
    pageEnds.push_back(names.Count());
  }
  if (names.Count() == 0) {
    rememberShown();
    return;
  }

  XmlDocument request = NewRequest(kSysParam, kLoad);
  XmlElement root = request.DocumentElement();
  for (int i = 0; i < names.Count(); ++i) {
    XmlElement element = request.CreateElement(kSysParam);
    element.SetAttribute(kName, names[i]);
    root.AppendChild(element);
  }

  // The answer's text becomes the tree it is read from, and goes with it once the values are taken.
  TLoadedEntries entries(ParseResultUtf8(ExecXMLUtf8(request.XML().toUtf8())).DocumentElement());
  TStringValueList values;
  int from = 0;
  for (std::size_t pageIndex = 0; pageIndex < fr_List->size(); ++pageIndex) {
    const int page = static_cast<int>(pageIndex);
    entries.Ask(names, from, pageEnds[pageIndex], page);
    from = pageEnds[pageIndex];
    values.Clear();
    entries.Fill(values, page);
    PutSitePolicies(*(*fr_List)[pageIndex], values);
    (*fr_List)[pageIndex]->SetUserProps(values);
  }
  entries.Remember(userPropBaseline_);
  rememberShown();
}

void Tfrm_UserProp::SaveUserPropsToServer() { SendUserPropsSaveRequest(UserPropsSaveRequest()); }

void Tfrm_UserProp::SendUserPropsSaveRequest(TUserPropsSaveRequest request) {
  if (request.text.isEmpty()) return;
  {
    // A distant or busy server keeps OK waiting; the cursor says so.
    const TBusyCursor busy;
    CheckSaved(ParseResultUtf8(ExecXMLUtf8(std::move(request.text))), request.count);
  }
  if (request.clientParams) committedSaveId_ = request.saveId;
  // A second OK (the dialog stays open when a later step of OK fails) merges against what this one
  // stored.
  for (std::size_t page = 0; page < userPropsSent_.size(); ++page)
    userPropBaseline_.Saved(static_cast<int>(page), userPropsSent_[page]);
  userPropsSent_.clear();
  SysDM().RefreshDataset();
}

// Written as it is built, into a buffer of the size it will take, without a tree first: the text is
// the only copy of the values beside the pages' own.
Tfrm_UserProp::TUserPropsSaveRequest Tfrm_UserProp::UserPropsSaveRequest(const QString& saveId) {
  struct Item {
    QString name, value;
    std::optional<QString> loaded;
    bool changed;
  };
  std::vector<Item> items;
  std::vector<TStringValueList> given;
  given.reserve(fr_List->size());
  // Attributes at worst six bytes a character (escaped), the markup around each value, the user's id.
  constexpr qsizetype kElementMarkup = 160;
  qsizetype size = kElementMarkup;
  for (auto& page : *fr_List) {
    const int pageIndex = static_cast<int>(given.size());
    TStringValueList& values = given.emplace_back();
    page->GetUserProps(values);
    // What the site decides is not the user's to send (SendsUserProperty).
    if (!sitePolicies_.Empty()) {
      TStringValueList sent;
      for (int i = 0; i < values.Count(); ++i)
        if (SendsUserProperty(values.Names(i), values.ValueFromIndex(i)))
          sent.SetValue(values.Names(i), values.ValueFromIndex(i));
      values = sent;
    }
    for (int i = 0; i < values.Count(); ++i) {
      // By name, as a page's list reads: a name given twice sends its first value twice.
      const QString name = values.Names(i);
      const QString value = values.Value(name);
      const bool changed = userPropBaseline_.Changed(pageIndex, name, value);
      std::optional<QString> loaded = userPropBaseline_.Loaded(name);
      // A server value the user did not touch is never the reason an OK fails: one that a page's
      // own spelling took beyond the limit (a folder of 1 MiB given its closing "\") is left on
      // the server as it is, as an unchanged value is anyway, and the user's other changes are saved.
      if (!changed && loaded && BytesBeyondTheLimit(value) > 0) continue;
      CheckUserPropertyValueSize(name, value);
      Item& item = items.emplace_back(Item{name, value, std::move(loaded), changed});
      size += kElementMarkup + 6 * name.size() + XmlTextBuilder::CDATATextSize(value);
      if (item.loaded && *item.loaded != value) size += XmlTextBuilder::CDATATextSize(*item.loaded);
    }
  }
  // The client parameters this OK writes to client.ini, for the server's history: each as its page
  // showed it when loaded, and as it is now.
  struct ClientItem {
    QString name, before, after;
  };
  std::vector<ClientItem> clientItems;
  for (auto& page : *fr_List) {
    for (const auto& binding : page->Bindings().All()) {
      if (binding->Key().IsUserProperty() || !binding->Changed()) continue;
      ClientItem& item = clientItems.emplace_back(ClientItem{binding->Key().Path(), binding->Shown(), binding->Text()});
      CheckUserPropertyValueSize(item.name, item.after);
      size += kElementMarkup + 6 * item.name.size() + XmlTextBuilder::CDATATextSize(item.before) +
              XmlTextBuilder::CDATATextSize(item.after);
    }
  }
  if (items.empty() && clientItems.empty()) return {};
  const QString id = saveId.isEmpty() ? NewSaveId() : saveId;
  XmlTextBuilder request;
  request.Reserve(size);
  request.Open(kReference);
  request.Attribute(kRefName, kSysParam);
  request.Attribute(kAction, kSave);
  request.Attribute(kSaveId, id);
  request.Attribute(kWorkstation, QSysInfo::machineHostName().left(kMaxUserPropertyNameLength));
  const QString userId = IntToStr(SysDM().CurrentUserId());
  for (const Item& item : items) {
    request.Open(kSysParam);
    request.Attribute(kName, item.name);
    request.Attribute(kSysUserId, userId);
    request.Attribute(kChanged, item.changed ? QStringLiteral("1") : QStringLiteral("0"));
    // A value sent back as it was loaded, as most are, travels once.
    const bool loadedAsValue = item.loaded && *item.loaded == item.value;
    if (loadedAsValue) request.Attribute(kLoadedAsValue, QStringLiteral("1"));
    request.Open(kParamValue);
    request.CDATAText(item.value);
    request.Close();
    if (item.loaded && !loadedAsValue) {
      request.Open(kLoadedValue);
      request.CDATAText(*item.loaded);
      request.Close();
    }
    request.Close();
  }
  for (const ClientItem& item : clientItems) {
    request.Open(kClientParam);
    request.Attribute(kName, item.name);
    request.Open(kParamValue);
    request.CDATAText(item.after);
    request.Close();
    request.Open(kLoadedValue);
    request.CDATAText(item.before);
    request.Close();
    request.Close();
  }
  userPropsSent_ = std::move(given);
  return {request.Take(), static_cast<int>(items.size()), id, !clientItems.empty()};
}
