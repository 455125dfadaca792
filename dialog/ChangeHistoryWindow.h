#pragma once
// The window «Журнал изменений»: the user's changes newest first (when, page, setting, before →
// after, workstation), a filter field, «Только эта страница», and «Вернуть», which puts the selected
// records' earlier values into the dialog's controls (ChangeHistory.h); nothing is stored before OK.
// Built of Qt's own item view: the control layer has no list of rows and columns, and ten thousand
// records must open at once.
#include <QDialog>
#include <memory>
#include <vector>

#include "dialog/ChangeHistory.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

class THistoryWindow : public QDialog {
public:
  // `currentPage` is the page the dialog shows, for «Только эта страница»; `mayRestore` false in a
  // view-only mode, where «Вернуть» stays disabled.
  THistoryWindow(QWidget* parent, std::vector<THistoryRow> rows, const TStdUserPropFrame* currentPage, bool mayRestore);
  ~THistoryWindow() override;

  QLineEdit* Filter() const { return filter_; }
  QCheckBox* ThisPageOnly() const { return thisPage_; }
  QTreeView* List() const { return list_; }
  QPushButton* RestoreButton() const { return restore_; }
  QLabel* Status() const { return status_; }
  // The rows the list shows now, top to bottom.
  std::vector<const THistoryRow*> ShownRows() const;
  // What the last «Вернуть» did.
  const THistoryRestore& LastRestore() const { return lastRestore_; }

private:
  void Restore();
  void UpdateRestore();

  struct Model;
  std::vector<THistoryRow> rows_;
  std::unique_ptr<Model> model_;
  QSortFilterProxyModel* proxy_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QCheckBox* thisPage_ = nullptr;
  QTreeView* list_ = nullptr;
  QPushButton* restore_ = nullptr;
  QLabel* status_ = nullptr;
  bool mayRestore_;
  THistoryRestore lastRestore_;
};
