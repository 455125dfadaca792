#pragma once
// What the opening gave each user property, so that OK can tell the server per key what this session
// loaded and whether the user changed it: the server then keeps what another session of the same
// user saved meanwhile to the keys this one left alone.
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "host/base/StringValueList.h"

class TUserPropBaseline {
public:
  // The load's answer: the key's value as the server held it. Keys never set had no row.
  void SetLoaded(const QString& name, const QString& value);
  // What page `page` gave right after the opening.
  void SetShown(int page, const TStringValueList& values);

  std::optional<QString> Loaded(const QString& name) const;
  // Whether page `page` now gives another value for the key than it showed at the opening; a key
  // the page did not show then counts as changed.
  bool Changed(int page, const QString& name, const QString& value) const;

  // After a save that succeeded, what it sent is what the server holds and what the pages show.
  void Saved(int page, const TStringValueList& values);

private:
  QHash<QString, QString> loaded_;  // case-folded name -> value
  std::vector<std::optional<TStringValueList>> shown_;
};
