// The lookup window as its user meets it: Russian texts, a filter typed into, the current record
// chosen, keys and clicks that pick or cancel, sorting and column widths.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "host/ui/ReferenceLookup.h"

namespace {

// Builds one record as pairs of field name and text. The texts are UTF-8, and fromLatin1 would
// turn each Cyrillic letter into two wrong characters.
TReferenceRecord Cert(const char* id, const char* serial, const char* subject, const char* issuer,
                      const char* validTo) {
  return {{QStringLiteral("ID"), QString::fromUtf8(id)},
          {QStringLiteral("SERIALNUMBER"), QString::fromUtf8(serial)},
          {QStringLiteral("SUBJECT"), QString::fromUtf8(subject)},
          {QStringLiteral("ISSUER"), QString::fromUtf8(issuer)},
          {QStringLiteral("VALID_TO"), QString::fromUtf8(validTo)}};
}

// The tests refer to these records by index: 0 is 01AB, 1 is 02CD, 2 is 03EF. Sorting by subject
// or by date gives an order other than this one, so a sort that did nothing would be noticed. The
// vector is static because the function returns a reference to it.
const std::vector<TReferenceRecord>& Certificates() {
  static const std::vector<TReferenceRecord> records = {
      Cert("1", "01AB", "Петров Пётр Петрович", "УЦ Федерального казначейства", "2027-03-31"),
      Cert("2", "02CD", "Иванов Иван", "Тестовый УЦ", "2028-01-01"),
      Cert("3", "03EF", "Сидорова Анна", "УЦ Федерального казначейства", "2026-12-31"),
  };
  return records;
}

// Typing as a keyboard does, one key per character; QTest's own typing knows only ASCII.
void Type(QWidget* widget, const QString& text) {
  // The line edit inserts the text carried by the event, so the key code can stay unknown.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The shown rows' values in one column, top to bottom.
QStringList Column(const TReferenceLookup& window, int column) {
  QStringList values;
  // This is the view's own model, so rows come filtered and sorted as shown, not in the order of
  // the records passed in.
  const QAbstractItemModel* model = window.Table()->model();
  for (int row = 0; row < model->rowCount(); ++row) values.append(model->index(row, column).data().toString());
  return values;
}

QStringList Headers(const TReferenceLookup& window) {
  QStringList headers;
  const QAbstractItemModel* model = window.Table()->model();
  for (int column = 0; column < model->columnCount(); ++column)
    headers.append(model->headerData(column, Qt::Horizontal).toString());
  return headers;
}

// A lookup window that is shown and active. Focus, visibility and geometry checks need that; a
// test that reads texts alone can do with an unshown TReferenceLookup.
struct ShownLookup {
  TReferenceLookup window;
  ShownLookup(const QString& current = QString(), const std::vector<TReferenceRecord>& records = Certificates(),
              const char* refName = "USERCERT", const char* field = "SERIALNUMBER")
      : window(nullptr, QString::fromLatin1(refName), records, QString::fromLatin1(field), current) {
    window.show();
    window.activateWindow();
    // EXPECT, because a fatal ASSERT returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

}  // namespace

TEST(ReferenceLookup, SpeaksRussianAfterTheReference) {
  struct Case {
    const char* refName;
    std::vector<TReferenceRecord> records;
    const char* title;
    QStringList headers;
  };
  // For the described references the ID field gets no column: five certificate fields give four
  // headers, and three site fields give two. The undescribed one shows both its fields under their
  // own names.
  const Case cases[] = {
      {"USERCERT",
       Certificates(),
       "Сертификаты пользователя",
       {QStringLiteral("Серийный номер"), QStringLiteral("Субъект"), QStringLiteral("Издатель"),
        QStringLiteral("Действителен до")}},
      {"MSGSITE",
       {{{QStringLiteral("ID"), QStringLiteral("1")},
         {QStringLiteral("NAME"), QStringLiteral("Казначейство")},
         {QStringLiteral("URL"), QStringLiteral("https://k.example")}}},
       "Сайты обмена",
       {QStringLiteral("Наименование"), QStringLiteral("Адрес")}},
      // A reference this client does not describe keeps the server's names.
      {"OTHERREF",
       {{{QStringLiteral("CODE"), QStringLiteral("7")}, {QStringLiteral("TEXT"), QStringLiteral("x")}}},
       "OTHERREF",
       {QStringLiteral("CODE"), QStringLiteral("TEXT")}},
  };
  for (const Case& c : cases) {
    // The texts are set by the constructor, so the window is not shown here. OTHERREF has no ID
    // field, and with an empty current value the window still opens.
    TReferenceLookup window(nullptr, QString::fromLatin1(c.refName), c.records, QStringLiteral("ID"), QString());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(Headers(window), c.headers) << c.refName;
    EXPECT_EQ(window.OkButton()->text(), QStringLiteral("ОК"));
    EXPECT_EQ(window.CancelButton()->text(), QStringLiteral("Отмена"));
  }
}

TEST(ReferenceLookup, TypingInTheFilterNarrowsTheRowsInAnyColumnWhateverTheCase) {
  struct Case {
    const char* typed;
    QStringList serials;
  };
  const Case cases[] = {
      {"иван", {QStringLiteral("02CD")}},                                  // subject, lower case typed
      {"ФЕДЕРАЛЬНОГО", {QStringLiteral("01AB"), QStringLiteral("03EF")}},  // issuer, upper case typed
      {"ab", {QStringLiteral("01AB")}},                                    // serial number
      {"2028", {QStringLiteral("02CD")}},                                  // valid to
      {"пётр", {QStringLiteral("01AB")}},
      {"нет такого", {}},
  };
  // A new window for each case starts with an empty filter, so the typed texts do not add up.
  for (const Case& c : cases) {
    ShownLookup lookup;
    Type(lookup.window.Filter(), QString::fromUtf8(c.typed));
    EXPECT_EQ(Column(lookup.window, 0), c.serials) << c.typed;
    // What is left can be picked at once; nothing left, nothing to pick.
    EXPECT_EQ(lookup.window.OkButton()->isEnabled(), !c.serials.isEmpty()) << c.typed;
  }
  ShownLookup lookup;
  Type(lookup.window.Filter(), QStringLiteral("иван"));
  // One Backspace for each letter of "иван"; with the filter empty again all three rows return.
  for (int i = 0; i < 4; ++i) QTest::keyClick(lookup.window.Filter(), Qt::Key_Backspace);
  EXPECT_EQ(Column(lookup.window, 0).size(), 3);
}

TEST(ReferenceLookup, OpensWithTheCurrentValuesRowChosen) {
  struct Case {
    const char* current;
    std::optional<int> chosen;
  };
  // ChosenRecord is an index into the records passed in. An empty or unknown current value chooses
  // nothing instead of falling back to the first row, and OK stays disabled until there is a
  // choice.
  for (const Case& c : {Case{"02CD", 1}, Case{"03EF", 2}, Case{"", std::nullopt}, Case{"FFFF", std::nullopt}}) {
    ShownLookup lookup(QString::fromLatin1(c.current));
    EXPECT_EQ(lookup.window.ChosenRecord(), c.chosen) << c.current;
    EXPECT_EQ(lookup.window.OkButton()->isEnabled(), c.chosen.has_value()) << c.current;
    EXPECT_TRUE(lookup.window.Filter()->hasFocus());
  }
}

TEST(ReferenceLookup, EnterOrADoubleClickPicksAndEscCancels) {
  ShownLookup typed;
  // The window opens with nothing chosen, so the filter itself must choose a remaining row for
  // Enter to pick. That row is the first one shown but record 2 of those passed in, and 2 is what
  // ChosenRecord has to return.
  Type(typed.window.Filter(), QStringLiteral("сидор"));
  QTest::keyClick(typed.window.Filter(), Qt::Key_Return);
  EXPECT_EQ(typed.window.result(), QDialog::Accepted);
  EXPECT_EQ(typed.window.ChosenRecord(), 2);

  // The arrows move through the rows while the focus stays in the filter.
  ShownLookup arrows(QStringLiteral("01AB"));
  // The key goes to the filter, yet the choice moves from record 0 to record 1.
  QTest::keyClick(arrows.window.Filter(), Qt::Key_Down);
  EXPECT_TRUE(arrows.window.Filter()->hasFocus());
  // The keypad's Enter is a different key code from Key_Return, and both have to accept.
  QTest::keyClick(arrows.window.Filter(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(arrows.window.result(), QDialog::Accepted);
  EXPECT_EQ(arrows.window.ChosenRecord(), 1);

  ShownLookup clicked(QStringLiteral("01AB"));
  QTableView* table = clicked.window.Table();
  // Row 2, column 1 is the subject of 03EF. visualRect answers in viewport coordinates, so the
  // clicks below are sent to the viewport and not to the table.
  const QRect cell = table->visualRect(table->model()->index(2, 1));
  // A double click as the window system delivers it: a click, then the second press as a double click.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(clicked.window.result(), QDialog::Accepted);
  EXPECT_EQ(clicked.window.ChosenRecord(), 2);

  ShownLookup cancelled(QStringLiteral("01AB"));
  QTest::keyClick(cancelled.window.Filter(), Qt::Key_Escape);
  // A dialog's result is Rejected before it is closed too, so the visibility check is what proves
  // that Esc closed it.
  EXPECT_FALSE(cancelled.window.isVisible());
  EXPECT_EQ(cancelled.window.result(), QDialog::Rejected);

  // Enter with nothing to pick keeps the window open.
  ShownLookup nothing;
  QTest::keyClick(nothing.window.Filter(), Qt::Key_Return);
  EXPECT_TRUE(nothing.window.isVisible());
}

TEST(ReferenceLookup, AClickOnAHeaderSortsByThatColumnAndASecondTurnsTheOrder) {
  ShownLookup lookup;
  EXPECT_EQ(Column(lookup.window, 0),
            (QStringList{QStringLiteral("01AB"), QStringLiteral("02CD"), QStringLiteral("03EF")}));
  QHeaderView* header = lookup.window.Table()->horizontalHeader();
  const auto clickHeader = [&](int column) {
    // Aims at the middle of the section, since a press near its edge would start a column resize
    // instead of a sort. The position is relative to the header's viewport, which gets the click.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
  };
  // Column 1 is the subject: Иванов, Петров, Сидорова in ascending order, which puts 02CD first.
  clickHeader(1);
  EXPECT_EQ(Column(lookup.window, 0),
            (QStringList{QStringLiteral("02CD"), QStringLiteral("01AB"), QStringLiteral("03EF")}));
  clickHeader(1);
  EXPECT_EQ(Column(lookup.window, 0),
            (QStringList{QStringLiteral("03EF"), QStringLiteral("01AB"), QStringLiteral("02CD")}));
  // A newly clicked column starts ascending, although the last one was left descending. The dates
  // are written year first, so their text order is also their date order: 2026, 2027, 2028.
  clickHeader(3);
  EXPECT_EQ(Column(lookup.window, 0),
            (QStringList{QStringLiteral("03EF"), QStringLiteral("01AB"), QStringLiteral("02CD")}));
  // Sorting keeps the pick on the record, not on the row.
  lookup.window.Table()->selectRow(0);
  QTest::keyClick(lookup.window.Filter(), Qt::Key_Return);
  // Row 0 of the sorted view holds 03EF, which is record 2. The view's row number, 0, would make
  // the caller take 01AB.
  EXPECT_EQ(lookup.window.ChosenRecord(), 2);
}

TEST(ReferenceLookup, EveryColumnIsWideEnoughForItsLongestTextAndAllOfThemShow) {
  ShownLookup lookup;
  QTableView* table = lookup.window.Table();
  const QFontMetrics metrics(table->font());
  const QAbstractItemModel* model = table->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    // Headers and cells may use different fonts, so each text is measured with the font of the
    // part that draws it.
    int longest = QFontMetrics(table->horizontalHeader()->font())
                      .horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(); ++row)
      longest = std::max(longest, metrics.horizontalAdvance(model->index(row, column).data().toString()));
    // The advance is the bare text without the cell's margins, which makes it a lower limit for
    // the width.
    EXPECT_GE(table->columnWidth(column), longest) << column;
  }
  // Wide columns alone are not enough: if their sum exceeded the table's width, the last ones
  // would be out of sight behind a scroll bar.
  EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
}

TEST(ReferenceLookup, SaysThereAreNoRecordsInsteadOfShowingAnEmptyGrid) {
  struct Case {
    const char* what;
    std::vector<TReferenceRecord> records;
    const char* typed;
    bool noRows;
  };
  // The grid can be empty for two reasons, no records at all or none that match, and both must
  // show the label. An empty typed text sends no keys.
  const Case cases[] = {
      {"no records", {}, "", true},
      {"records", Certificates(), "", false},
      {"none kept by the filter", Certificates(), "нет такого", true},
  };
  for (const Case& c : cases) {
    // isVisible is false for any child of a hidden window, so the label can be checked only in a
    // shown one.
    ShownLookup lookup(QString(), c.records);
    Type(lookup.window.Filter(), QString::fromUtf8(c.typed));
    const QLabel* label = lookup.window.NoRowsLabel();
    EXPECT_EQ(label->isVisible(), c.noRows) << c.what;
    EXPECT_EQ(label->text(), QStringLiteral("Нет записей"));
    // Across the grid, where the rows would be.
    EXPECT_EQ(label->geometry(), lookup.window.Table()->viewport()->rect()) << c.what;
  }
  // The grid gets its rows back as the filter is emptied.
  ShownLookup lookup;
  Type(lookup.window.Filter(), QStringLiteral("нет такого"));
  // clear() changes the text without key presses, so the filter has to follow every change of the
  // text and not just typed ones.
  lookup.window.Filter()->clear();
  EXPECT_FALSE(lookup.window.NoRowsLabel()->isVisible());
}
