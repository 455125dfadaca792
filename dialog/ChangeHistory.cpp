/*
 * Turns stored change records into rows for a list, filters those rows, and puts earlier values
 * back into the dialog's controls. HistoryRows resolves a record's name to a key, looks for the
 * binding with that key on the dialog's pages, and adds captions, listed values and the lock
 * state. HistoryRowMatches tests a row against a parsed query. RestoreHistoryRows works from the
 * binding pointer and the raw record kept in the row, not from the listed texts, so rows must not
 * be restored after the dialog's pages are gone.
 */
#include "dialog/ChangeHistory.h"

#include <QDateTime>
#include <QSet>
#include <map>

#include "dialog/PageTexts.h"
#include "dialog/SearchMatch.h"
#include "dialog/UserProp_Form.h"
#include "host/stores/SitePolicies.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/LineGroupBox.h"
#include "pages/StdUserProp_Frame.h"
#include "platform/vcl/CaptionText.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const QString kNoValue = QStringLiteral("(нет)");

// Knows just the stores listed here; a record that names another one ends up with an empty key in
// KeyOf.
std::optional<TStoreId> StoreOfName(const QString& name) {
  for (const TStoreId store : {TStoreId::ClientParams, TStoreId::UpdaterParams, TStoreId::Pelk2ClientParams})
    if (StoreName(store) == name) return store;
  return std::nullopt;
}

// A client parameter's record names it "Store/Key"; a user property's by its own name.
TValueKey KeyOf(const HistoryRecord& record) {
  if (!record.clientParam) return {std::nullopt, record.name};
  const qsizetype slash = record.name.indexOf(u'/');
  // An empty key name marks a record that cannot be resolved, and HistoryRows then skips the page
  // search.
  if (slash < 0) return {std::nullopt, QString()};
  const std::optional<TStoreId> store = StoreOfName(record.name.left(slash));
  if (!store) return {std::nullopt, QString()};
  // Split at the first slash: "S/A/B" gives store S and key "A/B".
  return {store, record.name.mid(slash + 1)};
}

// The label that describes the control (its FocusControl), looked for among the page's controls.
const TLabel* LabelOf(const TWinControl& parent, const TControl* control) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* child = parent.Controls(i);
    if (const auto* label = dynamic_cast<const TLabel*>(child); label && label->FocusControl() == control) return label;
    // Labels may sit inside nested containers, so the search goes down depth first.
    if (const auto* inner = dynamic_cast<const TWinControl*>(child))
      if (const TLabel* found = LabelOf(*inner, control)) return found;
  }
  return nullptr;
}

// A check box or a radio button says its own caption; an edit is named by its label, else by the
// group box it sits in; else the key names it.
QString SettingCaption(const TStdUserPropFrame& page, const TBinding& binding) {
  // The controls are tried in their order and the first caption that is not empty wins.
  for (TControl* control : binding.Controls()) {
    if (dynamic_cast<TCheckBox*>(control) || dynamic_cast<TRadioButton*>(control)) {
      const QString caption = WithoutAccelerators(control->Caption()).simplified();
      if (!caption.isEmpty()) return caption;
    }
    if (const TLabel* label = LabelOf(page, control)) {
      QString caption = WithoutAccelerators(label->Caption()).simplified();
      if (caption.endsWith(u':')) caption.chop(1);
      if (!caption.isEmpty()) return caption;
    }
    // Walks outwards, so the innermost group box with a caption gives the name; the page itself is
    // not asked.
    for (TWinControl* parent = control->Parent(); parent && parent != &page; parent = parent->Parent()) {
      if (!dynamic_cast<TLineGroupBox*>(parent)) continue;
      const QString caption = WithoutAccelerators(parent->Caption()).simplified();
      if (!caption.isEmpty()) return caption;
    }
  }
  return binding.Key().Path();
}

// A page is called by the text of the first tree node that opens it; a page without a node gives
// an empty string.
QString PageCaption(const Tfrm_UserProp& dialog, const TStdUserPropFrame* page) {
  if (!page) return QStringLiteral("(не в этом окне)");
  TTreeNodes& nodes = dialog.PageTree()->Items();
  for (int i = 0; i < nodes.Count(); ++i)
    if (dialog.PageOf(nodes.Item(i)) == page) return nodes.Item(i)->Text();
  return QString();
}

QString Listed(const std::optional<QByteArray>& value, bool secret) {
  // Tested before the mask, so a secret that had no value is listed as absent, not as dots.
  if (!value) return kNoValue;
  if (secret) return kMaskedValue;
  QString text = QString::fromUtf8(*value);
  // One line in the list; the whole value goes back all the same.
  text.replace(u'\n', u' ').replace(u'\r', u' ');
  // A value of 250 characters is listed as its first 200 and the ellipsis.
  return text.size() > 200 ? text.left(200) + u'…' : text;
}

QString LocalTime(const QString& at) {
  const QDateTime time = QDateTime::fromString(at, Qt::ISODateWithMs);
  // A time that does not parse is shown as it was recorded.
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : at;
}

}  // namespace

std::vector<THistoryRow> HistoryRows(const Tfrm_UserProp& dialog, const std::vector<HistoryRecord>& records) {
  // Each key's page, binding and caption once, however many records it has.
  struct Found {
    TStdUserPropFrame* page = nullptr;
    TBinding* binding = nullptr;
    QString pageCaption, setting;
    bool locked = false;
    QString lockReason;
  };
  std::map<QString, Found> known;
  std::vector<THistoryRow> rows;
  rows.reserve(records.size());
  for (const HistoryRecord& record : records) {
    // The prefix keeps a client parameter and a user property of the same name apart. Property
    // names are lowered, so "Abc" and "abc" share one entry, while client parameter names keep
    // their case.
    const QString id = (record.clientParam ? QStringLiteral("c:") : QStringLiteral("p:")) +
                       (record.clientParam ? record.name : record.name.toLower());
    auto found = known.find(id);
    if (found == known.end()) {
      Found value;
      const TValueKey key = KeyOf(record);
      // Stops at the first page that has a binding with the key.
      for (int i = 0; i < dialog.PageCount() && !value.binding && !key.name.isEmpty(); ++i) {
        for (const auto& binding : dialog.Pages(i)->Bindings().All()) {
          if (!(binding->Key() == key)) continue;
          value.page = dialog.Pages(i);
          value.binding = binding.get();
          break;
        }
      }
      value.pageCaption = PageCaption(dialog, value.page);
      // A record without a binding keeps its row under its own name, but RestoreHistoryRows will
      // only report it.
      value.setting = value.binding ? SettingCaption(*value.page, *value.binding) : record.name;
      if (value.binding) {
        const TPolicyRule rule = dialog.SitePolicies().For(value.binding->Key().Path());
        // A page can lock a value as well as the policy can. The reason comes from the policy rule
        // alone, which is why RestoreHistoryRows also has a wording without one.
        value.locked = rule.locked || value.page->IsLocked(*value.binding);
        value.lockReason = rule.reason;
      }
      found = known.emplace(id, std::move(value)).first;
    }
    const bool secret = found->second.binding && found->second.binding->IsSecret();
    THistoryRow& row = rows.emplace_back();
    row.record = record;
    row.page = found->second.page;
    row.binding = found->second.binding;
    row.when = LocalTime(record.at);
    row.pageCaption = found->second.pageCaption;
    row.setting = found->second.setting;
    row.before = Listed(record.before, secret);
    row.after = Listed(record.after, secret);
    if (!record.applied) row.after += QStringLiteral(" (не применено)");
    row.workstation = record.workstation;
    row.locked = found->second.locked;
    row.lockReason = found->second.lockReason;
    // Built from the listed texts, so what was masked or cut off above cannot be found through
    // them. The record's name is added so that a setting is found by its key too.
    row.searchText =
        QStringList{row.pageCaption, row.setting, row.before, row.after, row.workstation, record.name, row.when}.join(
            u' ');
  }
  return rows;
}

bool HistoryRowMatches(const THistoryRow& row, const TSearchQuery& query) {
  if (query.words.empty()) return true;
  // Split at the first query and kept in the row, so searchText must not change after that.
  if (!row.searchWords) row.searchWords = SearchTextOnce(row.searchText);
  const TSearchText& text = *row.searchWords;
  for (const TSearchWord& asked : query.words) {
    // Each asked word has to be found, in whatever order. A substring of the folded text is
    // enough; the word loop is needed for other forms and misspellings.
    bool found = text.folded.contains(asked.word);
    for (const TSearchWord& word : text.words) {
      if (found) break;
      // One edit is forgiven from five characters up; a word of four has to match by its start,
      // its stem or as a substring.
      found = word.word.startsWith(asked.word) || (!asked.stem.isEmpty() && word.stem == asked.stem) ||
              (asked.word.size() >= 5 && OneEditApart(asked.word, word.word));
    }
    if (!found) return false;
  }
  return true;
}

THistoryRestore RestoreHistoryRows(const std::vector<const THistoryRow*>& rows) {
  // The earliest selected record of each binding: the rows come newest first.
  std::map<TBinding*, const THistoryRow*> earliest;
  // The map is ordered by pointer value, so this list keeps the order in which the bindings were
  // met, for the writes and the messages.
  std::vector<TBinding*> order;
  THistoryRestore result;
  QSet<QString> said;
  for (const THistoryRow* row : rows) {
    if (!row->binding) {
      // Several records of one name give a single message.
      if (!said.contains(row->record.name)) {
        said.insert(row->record.name);
        result.skipped << QStringLiteral("«%1» — этот параметр не показывается в этом окне").arg(row->setting);
      }
      continue;
    }
    if (row->locked) {
      if (!said.contains(row->record.name)) {
        said.insert(row->record.name);
        result.skipped
            << (row->lockReason.isEmpty()
                    ? QStringLiteral("«%1» — значение задаёт администратор").arg(row->setting)
                    : QStringLiteral("«%1» — значение задаёт администратор: %2").arg(row->setting, row->lockReason));
      }
      continue;
    }
    // Compared by record id, so the result does not hang on the order of the rows. With A → B as
    // id 5 and B → C as id 8 both selected, id 5 wins and A goes back.
    auto [place, added] = earliest.try_emplace(row->binding, row);
    if (added) {
      order.push_back(row->binding);
    } else if (row->record.id < place->second->record.id) {
      place->second = row;
    }
  }
  for (TBinding* binding : order) {
    const THistoryRow& row = *earliest[binding];
    // A value that had no row goes back as what the control shows for none: the empty text.
    const QString before = row.record.before ? QString::fromUtf8(*row.record.before) : QString();
    // A refused value is reported and not counted; the bindings after it are still tried.
    if (binding->Put(before)) {
      ++result.restored;
    } else {
      result.skipped << QStringLiteral("«%1» — прежнее значение нельзя показать в этом поле").arg(row.setting);
    }
  }
  return result;
}
