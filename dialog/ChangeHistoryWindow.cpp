/*
 * Shows the change history as a filtered table and puts selected values back into the dialog's
 * controls. Rows go from rows_ through a read-only model and a filtering proxy to the view. Model
 * and proxy refer to rows_ without copying it, so the vector must not change while the window
 * lives. Typing or ticking the box resets the proxy's filter, and a new selection updates the
 * button. Restoring maps the selected proxy rows back to rows_ and passes them to
 * RestoreHistoryRows.
 */
#include "dialog/ChangeHistoryWindow.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The values are the model's column numbers, so their order has to match kTitles in headerData,
// and kColumns, the count, stays last.
enum Column { kWhen, kPage, kSetting, kChange, kWorkstation, kColumns };

// The filter and the tick, applied to the rows as the list reads them.
class THistoryFilter : public QSortFilterProxyModel {
public:
  THistoryFilter(const std::vector<THistoryRow>& rows, const TStdUserPropFrame* currentPage)
      : rows_(rows), currentPage_(currentPage) {}
  void Set(const QString& typed, bool thisPageOnly) {
    query_ = ParseSearchQuery(typed);
    thisPageOnly_ = thisPageOnly;
    // The proxy cannot see that the query or the tick changed; without this call it would keep its
    // earlier choice of rows.
    invalidateRowsFilter();
  }

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override {
    // The model lists the vector in its own order, so a source row number is an index into it.
    const THistoryRow& row = rows_[static_cast<std::size_t>(sourceRow)];
    // Rows whose value no page shows have a null page, so the tick hides them.
    if (thisPageOnly_ && row.page != currentPage_) return false;
    return HistoryRowMatches(row, query_);
  }

private:
  const std::vector<THistoryRow>& rows_;
  const TStdUserPropFrame* currentPage_;
  TSearchQuery query_;
  bool thisPageOnly_ = false;
};

}  // namespace

struct THistoryWindow::Model : QAbstractTableModel {
  explicit Model(const std::vector<THistoryRow>& rows) : rows(rows) {}
  const std::vector<THistoryRow>& rows;

  int rowCount(const QModelIndex& parent) const override {
    // A valid parent is itself a row; answering zero for it keeps the list flat.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    // The tooltip repeats the cell's text, for columns too narrow to show it whole.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) return {};
    const THistoryRow& row = rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
      case kWhen:
        return row.when;
      case kPage:
        return row.pageCaption;
      case kSetting:
        return row.setting;
      case kChange:
        // A screen reader gets words in place of the arrow.
        return role == Qt::AccessibleTextRole ? QStringLiteral("было %1, стало %2").arg(row.before, row.after)
                                              : QStringLiteral("%1 → %2").arg(row.before, row.after);
      case kWorkstation:
        return row.workstation;
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[kColumns] = {"Когда", "Страница", "Параметр", "Было → стало", "Рабочее место"};
    return QString::fromUtf8(kTitles[section]);
  }
};

// The class declares rows_ before model_, so the vector is filled when the model takes its
// reference, and outlives the model at destruction. Swapping the two members would break both.
THistoryWindow::THistoryWindow(QWidget* parent, std::vector<THistoryRow> rows, const TStdUserPropFrame* currentPage,
                               bool mayRestore)
    : QDialog(parent), rows_(std::move(rows)), model_(std::make_unique<Model>(rows_)), mayRestore_(mayRestore) {
  setWindowTitle(QStringLiteral("Журнал изменений"));
  setAccessibleName(QStringLiteral("Журнал изменений"));
  auto* layout = new QVBoxLayout(this);

  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel(QStringLiteral("&Найти:"), this);
  filter_ = new QLineEdit(this);
  filter_->setAccessibleName(QStringLiteral("Найти в журнале"));
  filter_->setPlaceholderText(QStringLiteral("параметр, страница, значение или рабочее место"));
  filter_->setClearButtonEnabled(true);
  filterLabel->setBuddy(filter_);
  thisPage_ = new QCheckBox(QStringLiteral("Только &эта страница"), this);
  // Without a current page there is nothing to compare a row's page with.
  thisPage_->setEnabled(currentPage != nullptr);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_, 1);
  filterRow->addWidget(thisPage_);
  layout->addLayout(filterRow);

  // The window owns the proxy as its Qt child, while the model stays with model_, since
  // setSourceModel takes no ownership. The local pointer keeps the derived type, which the
  // connections below need to call Set.
  auto* filter = new THistoryFilter(rows_, currentPage);
  filter->setParent(this);
  filter->setSourceModel(model_.get());
  proxy_ = filter;
  list_ = new QTreeView(this);
  list_->setAccessibleName(QStringLiteral("Изменения, новые сверху"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);  // ten thousand rows are laid out without measuring each
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setModel(proxy_);
  // The spare width goes to the change column instead of the last one.
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(kChange, QHeaderView::Stretch);
  for (const int column : {kWhen, kPage, kSetting, kWorkstation})
    list_->header()->resizeSection(column, column == kSetting ? 220 : 140);
  layout->addWidget(list_, 1);

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setText(rows_.empty() ? QStringLiteral("Изменений пока нет.")
                   : mayRestore_ ? QStringLiteral("Выберите записи и нажмите «Вернуть»: прежние значения появятся в "
                                                  "окне параметров и сохранятся по OK.")
                                 : QStringLiteral("Только просмотр: возвращать значения вам не разрешено."));
  layout->addWidget(status_);

  auto* buttons = new QDialogButtonBox(this);
  restore_ = buttons->addButton(QStringLiteral("&Вернуть"), QDialogButtonBox::ActionRole);
  restore_->setAccessibleDescription(QStringLiteral("Вернуть прежние значения выбранных записей в окно параметров"));
  QPushButton* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the filter field
  // would then press one of them.
  close->setAutoDefault(false);
  restore_->setAutoDefault(false);
  layout->addWidget(buttons);

  connect(filter_, &QLineEdit::textChanged, this,
          [this, filter] { filter->Set(filter_->text(), thisPage_->isChecked()); });
  connect(thisPage_, &QCheckBox::toggled, this,
          [this, filter] { filter->Set(filter_->text(), thisPage_->isChecked()); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateRestore(); });
  connect(restore_, &QPushButton::clicked, this, [this] { Restore(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Activating a row restores the whole selection, not that row alone. This path does not go
  // through the button, so Restore checks mayRestore_ itself.
  connect(list_, &QTreeView::activated, this, [this] { Restore(); });
  UpdateRestore();
  // Comes after the connections: making the first row current also selects it, and the signal then
  // enables the button where restoring is allowed.
  if (proxy_->rowCount() > 0) list_->setCurrentIndex(proxy_->index(0, 0));
  list_->setFocus();
  resize(860, 460);
}

// Defined here, where Model is a complete type, as the unique_ptr needs to delete it.
THistoryWindow::~THistoryWindow() = default;

// The pointers lead into rows_ and are good only while the window lives. If the filter hides
// source rows 0 and 1, shown row 0 maps to source row 2.
std::vector<const THistoryRow*> THistoryWindow::ShownRows() const {
  std::vector<const THistoryRow*> shown;
  for (int i = 0; i < proxy_->rowCount(); ++i)
    shown.push_back(&rows_[static_cast<std::size_t>(proxy_->mapToSource(proxy_->index(i, 0)).row())]);
  return shown;
}

void THistoryWindow::UpdateRestore() { restore_->setEnabled(mayRestore_ && list_->selectionModel()->hasSelection()); }

void THistoryWindow::Restore() {
  if (!mayRestore_) return;
  std::vector<const THistoryRow*> selected;
  // Gives one index for each selected row, not one for each cell, and promises no order, hence the
  // sort below.
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    selected.push_back(&rows_[static_cast<std::size_t>(proxy_->mapToSource(index).row())]);
  if (selected.empty()) return;
  // In the list's order, newest first: the rows lie in it in that order.
  std::sort(selected.begin(), selected.end(), [](const THistoryRow* a, const THistoryRow* b) { return a < b; });
  lastRestore_ = RestoreHistoryRows(selected);
  QString said = QStringLiteral("Возвращено значений: %1. Они сохранятся по OK; Отмена оставит всё как было.")
                     .arg(lastRestore_.restored);
  if (!lastRestore_.skipped.isEmpty()) said += QStringLiteral("\nНе возвращены:\n") + lastRestore_.skipped.join(u'\n');
  status_->setText(said);
  // Closes only when nothing was skipped. Otherwise the window stays open so that the reasons can
  // be read, and the values already put back remain in the controls.
  if (lastRestore_.skipped.isEmpty()) accept();
}
