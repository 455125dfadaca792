// The dialog's exchange of user properties with the server: one load request when the dialog
// opens, one save request on OK.
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dialog/UserProp_Form.h"
#include "host/server/embedded/BusyCursor.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"
#include "host/server/ServerRequests.h"
#include "host/server/SysDM.h"
#include "platform/sysutils/Conversions.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlDocument.h"

namespace {
const QString kSysParam = QStringLiteral("SYSPARAM");
const QString kName = QStringLiteral("NAME");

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
      byName_[name.toCaseFolded()].push_back(static_cast<int>(entries_.size()));
      entries_.push_back({name, element.Text(), kNotAsked});
    }
  }

  // Page `page` appended names[from..]: every element of a name asked for the first time now
  // belongs to that page and all after it.
  void Ask(const TStrings& names, int from, int page) {
    for (int i = from; i < names.Count(); ++i) {
      auto it = byName_.find(names[i].toCaseFolded());
      if (it == byName_.end()) continue;
      for (int entry : it->second) entries_[static_cast<std::size_t>(entry)].firstPage = std::min(entries_[static_cast<std::size_t>(entry)].firstPage, page);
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
// The server refuses the whole save for one value beyond its limit; said before anything is sent,
// and with the key, so that the user knows which field to shorten.
void CheckUserPropertyValueSize(const QString& name, const QString& value) {
  // A UTF-16 unit is at most three UTF-8 bytes: most values need no count.
  if (value.size() <= kMaxUserPropertyValueBytes / 3) return;
  const qsizetype bytes = value.toUtf8().size();
  if (bytes <= kMaxUserPropertyValueBytes) return;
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
  if (!added) {
    rememberShown();
    return;
  }

  const XmlDocument result = ParseResult(ExecXML(request.XML()));
  const XmlElement resultRoot = result.DocumentElement();
  std::optional<TLoadedEntries> entries;
  // Names are not cleared between pages: page i sees the values of pages 1..i.
  TStrings names;
  TStringValueList values;
  int pageIndex = 0;
  for (auto& page : *fr_List) {
    const int before = names.Count();
    page->GetUserPropNames(names);
    values.Clear();
    if (!entries) entries.emplace(resultRoot);
    entries->Ask(names, before, pageIndex);
    entries->Fill(values, pageIndex);
    page->SetUserProps(values);
    ++pageIndex;
  }
  if (entries) entries->Remember(userPropBaseline_);
  rememberShown();
}

void Tfrm_UserProp::SaveUserPropsToServer() { SendUserPropsSaveRequest(UserPropsSaveRequest()); }

void Tfrm_UserProp::SendUserPropsSaveRequest(const QString& request) {
  if (request.isEmpty()) return;
  {
    // A distant or busy server keeps OK waiting; the cursor says so.
    const TBusyCursor busy;
    ExecXML(request);
  }
  // A second OK (the dialog stays open when a later step of OK fails) merges against what this one
  // stored.
  for (std::size_t page = 0; page < userPropsSent_.size(); ++page)
    userPropBaseline_.Saved(static_cast<int>(page), userPropsSent_[page]);
  userPropsSent_.clear();
  SysDM().RefreshDataset();
}

QString Tfrm_UserProp::UserPropsSaveRequest() {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"/>"));
  XmlElement root = request.DocumentElement();
  const QString userId = IntToStr(SysDM().CurrentUserId());
  std::vector<TStringValueList> given;
  given.reserve(fr_List->size());
  bool added = false;
  for (auto& page : *fr_List) {
    const int pageIndex = static_cast<int>(given.size());
    TStringValueList& values = given.emplace_back();
    page->GetUserProps(values);
    for (int i = 0; i < values.Count(); ++i) {
      const QString& name = values.Names(i);
      const QString& value = values.ValueFromIndex(i);
      CheckUserPropertyValueSize(name, value);
      XmlElement element = request.CreateElement(kSysParam);
      element.SetAttribute(kName, name);
      element.SetAttribute(QStringLiteral("SYSUSER_ID"), userId);
      element.SetAttribute(QStringLiteral("CHANGED"),
                           userPropBaseline_.Changed(pageIndex, name, value) ? QStringLiteral("1") : QStringLiteral("0"));
      PutTextCDATA(element, QStringLiteral("PARAM_VALUE"), value);
      if (const std::optional<QString> loaded = userPropBaseline_.Loaded(name))
        PutTextCDATA(element, QStringLiteral("LOADED_VALUE"), *loaded);
      root.AppendChild(element);
      added = true;
    }
  }
  if (!added) return {};
  userPropsSent_ = std::move(given);
  return request.XML();
}
