#include "host/ui/ReferenceEdit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/server/ServerChannel.h"
#include "host/server/ServerXml.h"
#include "platform/sysutils/Exception.h"
#include "platform/xml/XmlDocument.h"

namespace {

std::optional<int> ChooseInDialog(const TReferenceEdit& edit, const std::vector<TReferenceRecord>& records) {
  QDialog dialog(edit.Widget()->window());
  dialog.setWindowTitle(edit.RefName());
  auto* table = new QTableWidget(&dialog);
  QStringList columns;
  for (const TReferenceRecord& record : records)
    for (const auto& [field, value] : record)
      if (!columns.contains(field)) columns.append(field);
  table->setColumnCount(static_cast<int>(columns.size()));
  table->setHorizontalHeaderLabels(columns);
  table->setRowCount(static_cast<int>(records.size()));
  for (int row = 0; row < static_cast<int>(records.size()); ++row)
    for (const auto& [field, value] : records[static_cast<std::size_t>(row)])
      table->setItem(row, static_cast<int>(columns.indexOf(field)), new QTableWidgetItem(value));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(table);
  layout->addWidget(buttons);
  dialog.resize(520, 320);
  if (dialog.exec() != QDialog::Accepted || table->currentRow() < 0) return std::nullopt;
  return table->currentRow();
}

TReferenceEdit::TChooser& Chooser() {
  static TReferenceEdit::TChooser chooser = &ChooseInDialog;
  return chooser;
}

}  // namespace

TReferenceEdit::TReferenceEdit(TComponent* owner) : TWinControl(owner, new QWidget) {
  edit_ = new QLineEdit(Widget());
  button_ = new QToolButton(Widget());
  button_->setText(QStringLiteral("…"));
  button_->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(Widget());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  Widget()->setFocusProxy(edit_);
  Widget()->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
  QObject::connect(button_, &QToolButton::clicked, button_, [this] { RunGuarded([this] { Lookup(); }); });
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
    RunGuarded([this] {
      if (OnChange) OnChange(this);
    });
  });
}

QVariant TReferenceEdit::Value() const { return QVariant(edit_->text()); }

void TReferenceEdit::SetValue(const QVariant& value) {
  edit_->setText(value.isNull() ? QString() : value.toString());
}

QString TReferenceEdit::Text() const { return edit_->text(); }
void TReferenceEdit::SetText(const QString& text) { edit_->setText(text); }

std::vector<TReferenceRecord> TReferenceEdit::LoadRecords() const {
  if (refName_.isEmpty()) throw EServerError(QStringLiteral("The lookup edit %1 names no reference").arg(Name()));
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE action=\"list\"/>"));
  request.DocumentElement().SetAttribute(QStringLiteral("ref_name"), refName_);
  const XmlDocument result = ParseResult(ExecXML(request.XML()));
  std::vector<TReferenceRecord> records;
  for (const XmlNode& child : result.DocumentElement().ChildNodes()) {
    const XmlElement element = child.AsElement();
    TReferenceRecord record;
    for (const auto& [name, value] : element.Attributes()) record.emplace_back(name, value);
    records.push_back(std::move(record));
  }
  return records;
}

bool TReferenceEdit::Lookup() {
  const std::vector<TReferenceRecord> records = LoadRecords();
  const std::optional<int> chosen = Chooser()(*this, records);
  if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(records.size())) return false;
  for (const auto& [field, value] : records[static_cast<std::size_t>(*chosen)])
    if (field.compare(resultFieldName_, Qt::CaseInsensitive) == 0) {
      SetValue(value);
      return true;
    }
  throw EServerError(QStringLiteral("The records of %1 have no field %2").arg(refName_, resultFieldName_));
}

TReferenceEdit::TChooser TReferenceEdit::SetChooser(TChooser chooser) {
  TChooser previous = std::move(Chooser());
  Chooser() = chooser ? std::move(chooser) : TChooser(&ChooseInDialog);
  return previous;
}

const TClassInfo& TReferenceEdit::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<TReferenceEdit, TWinControl>(QStringLiteral("TReferenceEdit"))
                                     .String(QStringLiteral("RefName"), &TReferenceEdit::SetRefName)
                                     .String(QStringLiteral("ResultFieldName"), &TReferenceEdit::SetResultFieldName)
                                     .String(QStringLiteral("Text"), &TReferenceEdit::SetText)
                                     .Event(QStringLiteral("OnChange"), &TReferenceEdit::OnChange)
                                     .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(TReferenceEdit)
