/*
 * Shows records in a table that can be filtered and sorted, and reports which one is selected. The
 * records are copied into a source model whose cells carry the record's index; a proxy between it
 * and the table hides and reorders rows, and the index leads back to the record. Text typed in the
 * filter changes the proxy's rows first and the selection after that, and the selection decides
 * whether OK is enabled. The constructor follows the dependencies: models, table, signals, first
 * selection, and the window size once every part exists.
 */
#include "host/ui/ReferenceLookup.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct TLookupColumn {
  const char* field;
  // Read as UTF-8 because it holds Cyrillic, while the field name is read as Latin-1.
  const char* header;
};

// How a user of this client knows the references the settings pages look up. A reference missing
// here is shown with its own name and every field under the field's name.
struct TReferenceView {
  const char* refName;
  const char* title;
  std::vector<TLookupColumn> columns;
};

// Built once and never changed, so the pointers FindView() returns into it stay valid. The order
// of the columns here is their order on screen.
const std::vector<TReferenceView>& KnownReferences() {
  static const std::vector<TReferenceView> views = {
      {"USERCERT",
       "Сертификаты пользователя",
       {{"SERIALNUMBER", "Серийный номер"},
        {"SUBJECT", "Субъект"},
        {"ISSUER", "Издатель"},
        {"VALID_TO", "Действителен до"}}},
      {"MSGSITE", "Сайты обмена", {{"NAME", "Наименование"}, {"URL", "Адрес"}}},
  };
  return views;
}

const TReferenceView* FindView(const QString& refName) {
  for (const TReferenceView& view : KnownReferences())
    if (refName.compare(QLatin1String(view.refName), Qt::CaseInsensitive) == 0) return &view;
  return nullptr;
}

struct TShownColumn {
  QString field;
  QString header;
};

// A known reference gets its listed columns even when no record has such a field; those cells stay
// empty. Otherwise the fields of all records are gathered in the order they first appear: records
// with A, B and B, C give the columns A, B, C.
std::vector<TShownColumn> ShownColumns(const TReferenceView* view, const std::vector<TReferenceRecord>& records) {
  std::vector<TShownColumn> columns;
  if (view) {
    for (const TLookupColumn& column : view->columns)
      columns.push_back({QLatin1String(column.field), QString::fromUtf8(column.header)});
    return columns;
  }
  for (const TReferenceRecord& record : records)
    for (const auto& entry : record) {
      const QString& field = entry.first;
      if (std::none_of(columns.begin(), columns.end(), [&](const TShownColumn& c) { return c.field == field; }))
        columns.push_back({field, field});
    }
  return columns;
}

// A missing field reads as an empty string, so records need not all have the same fields.
QString FieldOf(const TReferenceRecord& record, const QString& field) {
  for (const auto& [name, value] : record)
    if (name.compare(field, Qt::CaseInsensitive) == 0) return value;
  return QString();
}

// The role under which a cell keeps the index of its record, apart from the text it displays.
constexpr int kRecordRole = Qt::UserRole + 1;

// Keeps a row when any of its cells holds the filter text, whatever the letter case.
class TAnyColumnFilter : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetText(const QString& text) {
    text_ = text;
    // Makes the proxy ask filterAcceptsRow() about the rows again, so the new text has to be
    // stored before.
    invalidateFilter();
  }

protected:
  // The row number is the source model's, not the proxy's. Only the shown columns are searched: a
  // field that a known reference leaves out cannot make a row match.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (text_.isEmpty()) return true;
    for (int column = 0; column < sourceModel()->columnCount(parent); ++column)
      if (sourceModel()->index(row, column, parent).data().toString().contains(text_, Qt::CaseInsensitive)) return true;
    return false;
  }

private:
  QString text_;
};

}  // namespace

TReferenceLookup::TReferenceLookup(QWidget* parent, const QString& refName,
                                   const std::vector<TReferenceRecord>& records, const QString& resultField,
                                   const QString& currentValue)
    : QDialog(parent) {
  const TReferenceView* view = FindView(refName);
  setWindowTitle(view ? QString::fromUtf8(view->title) : refName);

  const std::vector<TShownColumn> columns = ShownColumns(view, records);
  // The size is given at once because the model refuses header data for a column it does not have.
  model_ = new QStandardItemModel(static_cast<int>(records.size()), static_cast<int>(columns.size()), this);
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    model_->setHeaderData(column, Qt::Horizontal, columns[static_cast<std::size_t>(column)].header);
    // The first click on a header sorts from the smallest up, as a list is read.
    model_->setHeaderData(column, Qt::Horizontal, static_cast<int>(Qt::AscendingOrder), Qt::InitialSortOrderRole);
  }
  int currentRow = -1;
  for (int row = 0; row < static_cast<int>(records.size()); ++row) {
    const TReferenceRecord& record = records[static_cast<std::size_t>(row)];
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
      auto* item = new QStandardItem(FieldOf(record, columns[static_cast<std::size_t>(column)].field));
      item->setEditable(false);
      // Set on each cell, so the index can be read from whichever column a selection reports.
      item->setData(row, kRecordRole);
      model_->setItem(row, column, item);
    }
    // The first match wins and the comparison respects letter case. An empty current value selects
    // nothing, even if some record's field is empty too.
    if (currentRow < 0 && !currentValue.isEmpty() && FieldOf(record, resultField) == currentValue) currentRow = row;
  }

  auto* rows = new TAnyColumnFilter(this);
  rows->setSourceModel(model_);
  rows->setSortCaseSensitivity(Qt::CaseInsensitive);
  rows->setSortLocaleAware(true);
  // Kept under its base type, the one the header knows; ApplyFilter() casts it back.
  rows_ = rows;

  filter_ = new QLineEdit(this);
  filter_->setClearButtonEnabled(true);
  filter_->setPlaceholderText(QStringLiteral("Часть любого поля"));
  auto* filterLabel = new QLabel(QStringLiteral("&Фильтр:"), this);
  filterLabel->setBuddy(filter_);

  table_ = new QTableView(this);
  table_->setAccessibleName(windowTitle());
  table_->setModel(rows_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // This has to precede the next line: switching sorting on sorts at once by the column the
  // indicator names.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // the server's order until a click
  table_->setSortingEnabled(true);
  table_->horizontalHeader()->setStretchLastSection(true);

  // An empty grid looks like one still loading; the words say there is nothing to pick.
  noRows_ = new QLabel(QStringLiteral("Нет записей"), table_->viewport());
  noRows_->setAlignment(Qt::AlignCenter);
  // The label lies in the viewport outside any layout, so eventFilter() has to resize it along
  // with the viewport.
  table_->viewport()->installEventFilter(this);
  // Filtering reaches the view as rows inserted or removed in the proxy, so these signals keep the
  // label in step.
  connect(rows_, &QAbstractItemModel::rowsInserted, this, &TReferenceLookup::ShowWhetherRowsAreListed);
  connect(rows_, &QAbstractItemModel::rowsRemoved, this, &TReferenceLookup::ShowWhetherRowsAreListed);
  connect(rows_, &QAbstractItemModel::modelReset, this, &TReferenceLookup::ShowWhetherRowsAreListed);
  connect(rows_, &QAbstractItemModel::layoutChanged, this, &TReferenceLookup::ShowWhetherRowsAreListed);
  ShowWhetherRowsAreListed();

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  // Enter in the filter presses this button, so a user can type, see the first match selected and
  // accept it without leaving the field.
  ok_->setDefault(true);

  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filterRow);
  layout->addWidget(table_, 1);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) accept();
  });
  connect(filter_, &QLineEdit::textChanged, this, &TReferenceLookup::ApplyFilter);
  // The selection model exists only since setModel() above; another call of setModel() would
  // replace it and leave this connection on the old one.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ok_->setEnabled(ChosenRecord().has_value()); });
  filter_->installEventFilter(this);

  SelectRow(currentRow);
  // Without a matching record SelectRow() changes nothing and no signal arrives, so the button's
  // first state is set here.
  ok_->setEnabled(ChosenRecord().has_value());
  FitToColumns();
  filter_->setFocus();
}

// The index comes from the cell and not from the row's position: record 7 sorted to the top still
// gives 7.
std::optional<int> TReferenceLookup::ChosenRecord() const {
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  return selected.first().data(kRecordRole).toInt();
}

void TReferenceLookup::ApplyFilter(const QString& text) {
  // Spaces around the text are ignored, so a filter of spaces alone lists every row.
  static_cast<TAnyColumnFilter*>(rows_)->SetText(text.trimmed());
  ShowWhetherRowsAreListed();
  // The choice follows the filter: a row that is still listed stays chosen, else the first one left.
  if (ChosenRecord()) return;
  // A selected row that the filter hides loses its selection. Widening the filter later does not
  // bring that choice back; the row selected meanwhile stays.
  if (rows_->rowCount() > 0) table_->selectRow(0);
  // With no row left nothing is selected, and OK is disabled.
  ok_->setEnabled(ChosenRecord().has_value());
}

void TReferenceLookup::ShowWhetherRowsAreListed() {
  noRows_->setGeometry(table_->viewport()->rect());
  noRows_->setVisible(rows_->rowCount() == 0);
}

// Takes the record's index, which equals its source row, and maps it to the row the table shows. A
// negative value means no record matched.
void TReferenceLookup::SelectRow(int row) {
  if (row < 0) return;
  const QModelIndex index = rows_->mapFromSource(model_->index(row, 0));
  table_->selectRow(index.row());
  table_->scrollTo(index);
}

void TReferenceLookup::FitToColumns() {
  table_->resizeColumnsToContents();
  // Room for the vertical scroll bar is included from the start, so its appearance does not cover
  // part of the last column.
  int width = table_->frameWidth() * 2 + table_->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < rows_->columnCount(); ++column) width += table_->columnWidth(column);
  // Three records still get the height of 8 rows, and 500 get that of 20 and scroll.
  const int rowsShown = std::clamp(rows_->rowCount(), 8, 20);
  int height = table_->horizontalHeader()->sizeHint().height() +
               rowsShown * table_->verticalHeader()->defaultSectionSize() + table_->frameWidth() * 2;
  const QMargins margins = layout()->contentsMargins();
  width += margins.left() + margins.right();
  // The filter and the buttons add their heights, and the three parts of the layout have two gaps
  // between them.
  height += margins.top() + margins.bottom() + filter_->sizeHint().height() + ok_->sizeHint().height() +
            2 * layout()->spacing();
  QSize size(std::max(width, 420), height);
  // At most nine tenths of the free screen area: 1920 by 1040 allows 1728 by 936. Without a screen
  // the size stays as computed.
  if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
}

bool TReferenceLookup::eventFilter(QObject* watched, QEvent* event) {
  // The event is not consumed here, so the viewport still handles its own resize.
  if (watched == table_->viewport() && event->type() == QEvent::Resize)
    noRows_->setGeometry(table_->viewport()->rect());
  // Moving through the rows does not take the focus from the filter, so that the user can go on typing.
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      // The table moves its selection as if it had the focus, and returning true keeps the key
      // from the filter. Left, Right, Home and End still move the text cursor.
      QCoreApplication::sendEvent(table_, event);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
