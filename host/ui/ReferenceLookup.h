#pragma once
// The window in which a user picks one record of a server reference: titled after the reference,
// its fields under Russian headers, a filter that narrows the rows while the user types, columns
// sorted by a click on their header.
#include <QDialog>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// One record of a reference: its fields in the order the server gave them.
using TReferenceRecord = std::vector<std::pair<QString, QString>>;

class USERPROP_RUNTIME_EXPORT TReferenceLookup : public QDialog {
public:
  // `resultField` names the field whose value is the edit's; the record whose field holds
  // `currentValue` is the one selected when the window opens.
  TReferenceLookup(QWidget* parent, const QString& refName, const std::vector<TReferenceRecord>& records,
                   const QString& resultField, const QString& currentValue);

  // The record the user picked (its index among the records given), or nothing.
  std::optional<int> ChosenRecord() const;

  QLineEdit* Filter() const { return filter_; }
  QTableView* Table() const { return table_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // «Нет записей» across the grid while it lists no row (no records, or none the filter keeps).
  QLabel* NoRowsLabel() const { return noRows_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ApplyFilter(const QString& text);
  void SelectRow(int row);
  void FitToColumns();
  void ShowWhetherRowsAreListed();

  QStandardItemModel* model_;
  QSortFilterProxyModel* rows_;
  QLineEdit* filter_;
  QTableView* table_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QLabel* noRows_;
};
