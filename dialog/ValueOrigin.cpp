/*
 * Puts the layers of one setting into words and shows them in a small window. ShowValueLayers
 * fills that window once with ValueLayersText, so later changes to the setting don't reach an open
 * window. ValueLayersText takes the name of the winning layer from LayerInForce and passes each
 * value through Value, which masks secrets. BoundCaption stands apart and only finds a readable
 * name for a control.
 */
#include "dialog/ValueOrigin.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/StdUserProp_Frame.h"
#include "platform/sysutils/Quoting.h"
#include "platform/vcl/StdCtrls.h"

QString BoundCaption(const TStdUserPropFrame& page, const TControl& control) {
  // Drops the accelerator marks and any trailing mix of colons and spaces: "&Папка : " becomes
  // "Папка".
  const auto plain = [](QString caption) {
    caption.remove(u'&');
    while (caption.endsWith(u':') || caption.endsWith(u' ')) caption.chop(1);
    return caption;
  };
  if (dynamic_cast<const TCheckBox*>(&control) || dynamic_cast<const TRadioButton*>(&control))
    return plain(control.Caption());
  // If several labels focus the control, the first in the page's component order wins.
  for (int i = 0; i < page.ComponentCount(); ++i)
    if (const auto* label = dynamic_cast<const TLabel*>(page.Components(i)); label && label->FocusControl() == &control)
      return plain(label->Caption());
  // Boxes without a caption are passed over for the next one out, and the walk stops before the
  // page, whose own caption would not tell its controls apart.
  for (const TWinControl* parent = control.Parent(); parent && parent != &page; parent = parent->Parent())
    if (!parent->Caption().isEmpty()) return plain(parent->Caption());
  return control.Name();
}

namespace {

QString Value(const TValueLayers& layers, const QString& value) {
  // Tested before emptiness, so that the text doesn't reveal even that a password is empty.
  if (layers.secret) return QStringLiteral("(скрыто)");
  return value.isEmpty() ? QStringLiteral("(пусто)") : QuotedInput(value);
}

}  // namespace

QString LayerInForce(const TValueLayers& layers) {
  // The order of the tests is the precedence: a lock wins even when the user has a value of his
  // own.
  if (layers.locked) return QStringLiteral("значение администратора (замок)");
  if (layers.userValue) return QStringLiteral("значение пользователя");
  if (layers.siteDefault) return QStringLiteral("значение по умолчанию для организации");
  return QStringLiteral("встроенное значение");
}

QString ValueLayersText(const TValueLayers& layers) {
  QStringList lines;
  // Both texts go in by one arg call, so a "%2" inside the caption is not taken for a placeholder.
  lines << QStringLiteral("Параметр: %1 (%2)").arg(layers.caption, layers.path);
  lines << QStringLiteral("Встроенное значение: %1").arg(Value(layers, layers.builtIn));
  // A locked key's site value is no default: it is the value the administrator set.
  const QString site =
      layers.locked ? QStringLiteral("Значение администратора") : QStringLiteral("По умолчанию для организации");
  lines << (layers.siteDefault
                ? QStringLiteral("%1: %2 — %3").arg(site, Value(layers, *layers.siteDefault), layers.siteDefaultSource)
                : QStringLiteral("%1: не задано").arg(site));
  lines << (layers.userValue ? QStringLiteral("Значение пользователя: %1 — %2")
                                   .arg(Value(layers, *layers.userValue), layers.userValueWhere)
                             : QStringLiteral("Значение пользователя: нет (%1)").arg(layers.userValueWhere));
  lines << (layers.locked
                ? QStringLiteral("Замок: задано администратором: %1 — %2").arg(layers.reason, layers.lockSource)
                : QStringLiteral("Замок: нет"));
  lines << QStringLiteral("Действует: %1, %2").arg(LayerInForce(layers), Value(layers, layers.shown));
  return lines.join(u'\n');
}

QWidget* ShowValueLayers(QWidget* parent, const TValueLayers& layers) {
  auto* window = new QDialog(parent);
  window->setObjectName(QStringLiteral("ValueOrigin"));
  // The window deletes itself on closing, so the returned pointer must not be used after that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Откуда это значение?"));
  auto* layout = new QVBoxLayout(window);
  auto* text = new QPlainTextEdit(ValueLayersText(layers), window);
  text->setReadOnly(true);
  text->setAccessibleName(QStringLiteral("Слои значения %1").arg(layers.caption));
  text->setMinimumSize(520, 160);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
  // The Close button has the reject role, so its click arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
  layout->addWidget(buttons);
  window->show();
  text->setFocus();
  return window;
}
