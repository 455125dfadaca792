/*
 * Keeps the loaded values by case-folded name and, separately, the list each page gave. Changed
 * compares with the page's list, Loaded reads the other record, and Saved replaces both with what
 * was sent, so the next comparison starts from there.
 */
#include "dialog/UserPropBaseline.h"

#include "platform/sysutils/CaseFold.h"

void TUserPropBaseline::SetLoaded(const QString& name, const QString& value) {
  loaded_.insert(CaseFolded(name), value);
}

void TUserPropBaseline::SetShown(int page, const TStringValueList& values) {
  // Setting page 2 first leaves pages 0 and 1 without a list, and Changed answers true for them.
  if (static_cast<std::size_t>(page) >= shown_.size()) shown_.resize(static_cast<std::size_t>(page) + 1);
  shown_[static_cast<std::size_t>(page)] = values;
}

std::optional<QString> TUserPropBaseline::Loaded(const QString& name) const {
  const auto found = loaded_.constFind(CaseFolded(name));
  if (found == loaded_.cend()) return std::nullopt;
  return *found;
}

bool TUserPropBaseline::Changed(int page, const QString& name, const QString& value) const {
  if (page < 0 || static_cast<std::size_t>(page) >= shown_.size() || !shown_[static_cast<std::size_t>(page)])
    return true;
  const TStringValueList& shown = *shown_[static_cast<std::size_t>(page)];
  const int index = shown.IndexOfName(name);
  return index < 0 || shown.ValueFromIndex(index) != value;
}

void TUserPropBaseline::Saved(int page, const TStringValueList& values) {
  for (int i = 0; i < values.Count(); ++i) SetLoaded(values.Names(i), values.ValueFromIndex(i));
  SetShown(page, values);
}
