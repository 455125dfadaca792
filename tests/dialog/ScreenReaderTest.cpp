// What a screen reader hears on every page of the extended dialog, through Qt's accessibility
// interfaces (the same ones the AT-SPI bridge reads).
#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <map>

#include "DialogFixture.h"
#include "dialog/UserPropPages.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/LineGroupBox.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The interface belongs to Qt's accessibility cache, so callers use it without deleting it.
QAccessibleInterface* Accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }
QString NameOf(QWidget* widget) { return Accessible(widget)->text(QAccessible::Name); }

// Walks the controls depth first, in the parent's order, and appends to both vectors without
// clearing them, so the recursive calls add to the same lists. A container is not an input itself;
// its children are searched instead. A line group box goes into `groups` and, if it is a
// container, is searched as well.
void CollectControls(TWinControl& parent, std::vector<TWinControl*>& inputs, std::vector<TLineGroupBox*>& groups) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(parent.Controls(i));
    if (!control) continue;
    if (auto* group = dynamic_cast<TLineGroupBox*>(control)) groups.push_back(group);
    if (control->IsContainer())
      CollectControls(*control, inputs, groups);
    else
      inputs.push_back(control);
  }
}

// Every caption of the page's labels, as a reader speaks it (without the accelerator's mark).
QStringList ShownCaptions(const TWinControl& parent) {
  // Labels at every depth below `parent` are gathered. The mark is removed because the result is
  // compared with accessible names, which come without it: a caption "&Логин:" counts as "Логин:".
  QStringList captions;
  for (int i = 0; i < parent.ControlCount(); ++i) {
    if (auto* label = dynamic_cast<const TLabel*>(parent.Controls(i)))
      captions << QString(label->Caption()).remove(u'&');
    if (auto* container = dynamic_cast<const TWinControl*>(parent.Controls(i))) captions << ShownCaptions(*container);
  }
  return captions;
}

// The name and, for colour boxes and numeric edits, the value of every input control that does not
// say its own caption (check boxes, radio buttons and buttons do; they are checked apart).
struct Heard {
  const char* name;
  // Null means that the value is not pinned: the test then checks the name alone.
  const char* value = nullptr;
};
using PageTable = std::map<QString, Heard>;

// One table serves the five format pages. Control names are looked up within a single page's
// table, so the same names on several pages do not clash.
PageTable FormatPage() {
  return {{QStringLiteral("cmbExpKOFK"), {"Выгружать КОФК"}},
          {QStringLiteral("editExpProp"),
           {"Правило формирования значения аналитического кода с типом классификации \"Расходы\""}},
          {QStringLiteral("editIncProp"),
           {"Правило формирования значения аналитического кода с типом классификации \"Доходы\""}},
          {QStringLiteral("editSrcProp"),
           {"Правило формирования значения аналитического кода с типом классификации \"Источники\""}}};
}

// The outer key is the node's caption in the tree, the inner one the control's Name(). A page
// without pinned controls still has an entry, an empty table, because the test stops at a page it
// cannot find here. Names are compared whole, so a label's colon or quotation marks belong to the
// text.
std::map<QString, PageTable> Expected() {
  std::map<QString, PageTable> pages;
  // The values are the words spoken, not the stored numbers: a colour with a name is read by it,
  // such as "Окно", while the footer's colour, which the test sets itself, is read as "#123456".
  pages[QStringLiteral("Интерфейс")] = {
      {QStringLiteral("clb_GridReadOnlyColumnsColor"), {"Колонки нередактируемой сетки", "Окно"}},
      {QStringLiteral("clb_EnabledForEditColumnsColor"), {"Доступные для изменения", "Окно"}},
      {QStringLiteral("clb_DisabledForEditColumnsColor"), {"Недоступные для изменения", "Поверхность кнопки"}},
      {QStringLiteral("clb_FooterColor"), {"Цвет фона", "#123456"}},
      {QStringLiteral("clb_FooterFontColor"), {"Цвет текста", "Текст окна"}},
      {QStringLiteral("clb_FilterColor"), {"Цвет панели неактуального фильтра (списки документов)", "Фон подсказки"}},
      {QStringLiteral("clbGridLinesColor"), {"Линии сетки", "По умолчанию"}},
      {QStringLiteral("ne_GridInplaceSearchTimeOut"),
       {"Интервал между нажатиями клавиш при поиске в колонке (сек)", "2"}},
  };
  pages[QStringLiteral("Документы - обработка")] = {
      {QStringLiteral("edtDocAsyncMode"), {"Время ожидания (секунд):", "10"}}};
  pages[QStringLiteral("Документы - просмотр")] = {};
  pages[QStringLiteral("Системные окна")] = {};
  pages[QStringLiteral("Обновление клиентской части")] = {};
  pages[QStringLiteral("Система сообщений между пользователями")] = {
      {QStringLiteral("edtTimeInterval"), {"Интервал проверки почты (мин)", "5"}}};
  // No values are pinned on this page. Fifteen of these captions begin with "Директория", and the
  // search test below expects fifteen matches for "папка" here, so a folder field added to the
  // page is likely to change that count as well.
  pages[QStringLiteral("Exchange")] = {
      {QStringLiteral("memINIFiles"), {"Настройки INI файлов (Наименование=Полное имя INI файла)"}},
      {QStringLiteral("edtExportFolder"), {"Директория экспорта:"}},
      {QStringLiteral("edtImportFolder"), {"Директория импорта:"}},
      {QStringLiteral("edtBackupFolder"), {"Директория для резервного копирования:"}},
      {QStringLiteral("edtImportCreditFolder"), {"Директория импорта кредитовой выписки:"}},
      {QStringLiteral("edtExportStatementsFolder"), {"Директория выгрузки выписки из лицевого счета по бюджету:"}},
      {QStringLiteral("edtExportAuBuStatementFolder"), {"Директория выгрузки выписок БУ/АУ:"}},
      {QStringLiteral("edtExportDirectionsFolder"), {"Директория выгрузки реестра расходных обязательств:"}},
      {QStringLiteral("edtExportUFKReportsFolder"), {"Директория выгрузки отчётов в Федеральное казначейство:"}},
      {QStringLiteral("edtExportZORFolder"), {"Директория выгрузки ЗОР:"}},
      {QStringLiteral("edtExportAuBuRequestFolder"), {"Директория выгрузки заявок БУ/АУ:"}},
      {QStringLiteral("edtExportCONTRACTFolder"), {"Директория выгрузки договоров:"}},
      {QStringLiteral("edtExportPaymentInfoFolder"), {"Директория выгрузки ЭД \"Сведение о платеже\":"}},
      {QStringLiteral("edtExportUnspentFundsDecodeFolder"),
       {"Директория выгрузки расшифровок сумм неиспользованных средств (КУ/БУ/АУ)"}},
      {QStringLiteral("edtExportOrder243nReportsFolder"), {"Директория выгрузки отчетов по Приказу 243н:"}},
      {QStringLiteral("edtExportOrder243nReportsSite"), {"Сайт для выгрузки отчетов по Приказу 243н:"}},
      {QStringLiteral("edtExportMoneyTransferOrderFolder"),
       {"Директория выгрузки ЭД «Распоряжение на зачисление средств на л/с»"}},
  };
  pages[QStringLiteral("Просмотр бюджета")] = {};
  pages[QStringLiteral("Привлечение/Размещение средств")] = {
      {QStringLiteral("clbBaseBackpayCurrentColor"),
       {"Цвет договоров с просроченной задолженностью по основному долгу:", "Красный"}},
      {QStringLiteral("clbPercentBackpayCurrentColor"),
       {"Цвет договоров с просроченной задолженностью по процентам:", "Фуксия"}},
      {QStringLiteral("edtLoanDocBackPayWarning"), {"Предупреждать о просроченной задолженности за (дней):", "5"}},
      {QStringLiteral("clbBaseBackpayWarningColor"),
       {"Цвет договоров с просроченной задолженностью по основному долгу (предупреждение):", "Жёлтый"}},
      {QStringLiteral("clbPercentBackpayWarningColor"),
       {"Цвет договоров с просроченной задолженностью по процентам (предупреждение):", "Голубой"}},
      {QStringLiteral("edtGuaranteeObligationFinishDateWarning"),
       {"Предупреждать о наступлении срока погашения обязательства по договору гарантии за (дней):", "15"}},
      {QStringLiteral("clbGuaranteeObligationFinishDateWarningColor"),
       {"Цвет договоров с наступившим сроком погашения обязательства (предупреждение):", "Небесно-голубой"}},
  };
  pages[QStringLiteral("Обмен с СЭДО")] = {
      {QStringLiteral("edtLogin"), {"Логин:"}},
      {QStringLiteral("edtPassword"), {"Пароль:"}},
      {QStringLiteral("edtUserCert"), {"Сертификат для аутентификации:"}},
      {QStringLiteral("edtSignCert"), {"Сертификат для подписи документов, полученных из СЭДО:"}},
  };
  pages[QStringLiteral("Обмен в форматах ФК")] = {
      {QStringLiteral("lnk_Formats"),
       {"Обмен с казначейством настраивается для каждого из пяти форматов на его странице: ZR, ZS, ZN, ZV и PP."}},
  };
  for (const char* format : {"ZR", "ZS", "ZN", "ZV", "PP"}) pages[QString::fromLatin1(format)] = FormatPage();
  return pages;
}

}  // namespace

TEST(ScreenReader, EveryInputControlOfEveryPageIsNamedAndSaysItsValue) {
  DialogEnvironment env;
  // The colour's bytes run blue, green, red from the top: 0x56, 0x34, 0x12. Red is therefore 0x12
  // and the box says "#123456", as the table expects. It is set before the dialog is created, so
  // that it is there when the page is filled.
  env.stores.clientParams.SetFooterColor(0x00563412);
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  const std::map<QString, PageTable> expected = Expected();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  ASSERT_EQ(dialog->PageCount(), static_cast<int>(ExtendedEditionPages().size()));
  for (int i = 0; i < dialog->PageCount(); ++i) {
    const QString caption = nodes.Item(i)->Text();
    SCOPED_TRACE(caption.toStdString());
    dialog->PageTree()->SetSelected(nodes.Item(i));
    const auto page = expected.find(caption);
    // A page added to the dialog stops the test here until the table has an entry for its caption,
    // even an empty one.
    ASSERT_NE(page, expected.end());
    std::vector<TWinControl*> inputs;
    std::vector<TLineGroupBox*> groups;
    CollectControls(*dialog->Pages(i), inputs, groups);
    // Counts the table's controls met on this page, to be compared with the table's size after the
    // loop. A control renamed or removed leaves the count short: on "Документы - обработка" it
    // would be 0 instead of 1.
    std::size_t listed = 0;
    for (TWinControl* control : inputs) {
      SCOPED_TRACE(control->Name().toStdString());
      QWidget* widget = control->Widget();
      // These are left out of `listed`, so a button put into the table would make the count below
      // fail.
      if (dynamic_cast<TButtonControl*>(control)) {
        EXPECT_EQ(NameOf(widget), control->Caption());
        continue;
      }
      const auto heard = page->second.find(control->Name());
      if (heard == page->second.end()) {
        // A control the table does not pin (one added since) is still named, by a caption the page shows.
        const QString name = NameOf(widget);
        // Being named is not enough: the name must be one of the page's label captions, so an
        // internal name used as a fallback would fail the second check.
        EXPECT_FALSE(name.isEmpty()) << "an input control without a name";
        EXPECT_TRUE(ShownCaptions(*dialog->Pages(i)).contains(name)) << name.toStdString();
        continue;
      }
      ++listed;
      const QString name = QString::fromUtf8(heard->second.name);
      EXPECT_EQ(NameOf(widget), name);
      if (heard->second.value) {
        EXPECT_EQ(Accessible(widget)->text(QAccessible::Value), QString::fromUtf8(heard->second.value));
      }
      // A lookup edit is an edit and a button to a screen reader; both speak for the control.
      for (QWidget* part : widget->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(part) || qobject_cast<QAbstractButton*>(part)) {
          EXPECT_EQ(NameOf(part), name);
        }
    }
    EXPECT_EQ(listed, page->second.size()) << "a control of the table is missing from the page";
    for (TLineGroupBox* group : groups) {
      EXPECT_EQ(Accessible(group->Widget())->role(), QAccessible::Grouping) << group->Name().toStdString();
      EXPECT_EQ(NameOf(group->Widget()), group->Caption()) << group->Name().toStdString();
    }
  }
}

TEST(ScreenReader, TheTreeOfPagesIsNamed) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  QAccessibleInterface* tree = Accessible(dialog->PageTree()->Widget());
  EXPECT_EQ(tree->role(), QAccessible::Tree);
  EXPECT_EQ(tree->text(QAccessible::Name), QStringLiteral("Разделы настроек"));
}

// A search is heard as it is seen: each found node says how many controls it found after its
// caption, and the field says what the line below it says.
TEST(ScreenReader, TheSearchIsHeardWithItsCountsAndItsLine) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  // Asks for the tree's interface afresh on each call, so the names reflect the latest search.
  // Nodes in the invisible state are left out, along with null children.
  const auto heardNodes = [&] {
    QStringList names;
    QAccessibleInterface* tree = Accessible(dialog->PageTree()->Widget());
    for (int i = 0; i < tree->childCount(); ++i)
      if (QAccessibleInterface* node = tree->child(i); node && !(node->state().invisible))
        names << node->text(QAccessible::Name);
    return names;
  };
  QWidget* field = dialog->SearchField()->Widget();
  // The description before any search is the baseline, expected again after a search with plain
  // matches and after the field is cleared.
  const QString description = Accessible(field)->text(QAccessible::Description);
  // The results are read straight after SetText, with no events processed in between, so the test
  // relies on the search running within that call.
  dialog->SearchField()->SetText(QStringLiteral("папка"));
  const QStringList found = heardNodes();
  // The counts 15, 1 and 2 in this test cover the three Russian plural forms: "совпадений",
  // "совпадение" and "совпадения".
  EXPECT_TRUE(found.contains(QStringLiteral("Exchange, 15 совпадений"))) << found.join(u'|').toStdString();
  EXPECT_TRUE(found.contains(QStringLiteral("Обновление клиентской части, 1 совпадение")))
      << found.join(u'|').toStdString();
  EXPECT_EQ(Accessible(field)->text(QAccessible::Description), description);
  // For a misspelt word the description offers the corrected one, and the nodes already show what
  // that one finds: 2 on "Обмен с СЭДО", whose table above lists two certificate fields.
  dialog->SearchField()->SetText(QStringLiteral("сертефикат"));
  EXPECT_EQ(Accessible(field)->text(QAccessible::Description), QStringLiteral("Возможно, вы искали: сертификат"));
  EXPECT_TRUE(heardNodes().contains(QStringLiteral("Обмен с СЭДО, 2 совпадения")));
  dialog->SearchField()->SetText(QStringLiteral("абракадабра"));
  EXPECT_EQ(Accessible(field)->text(QAccessible::Description), QStringLiteral("Ничего не найдено"));
  // Clearing the field ends the search: the node goes back to its bare caption, without a count,
  // and the description to the baseline.
  dialog->SearchField()->SetText(QString());
  EXPECT_TRUE(heardNodes().contains(QStringLiteral("Exchange")));
  EXPECT_EQ(Accessible(field)->text(QAccessible::Description), description);
}
