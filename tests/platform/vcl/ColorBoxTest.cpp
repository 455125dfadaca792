// The colour box keeps any colour as its selection and gives it back unchanged; the user picks
// listed colours or, through the custom entry, any colour from the colour dialog.
#include <QAbstractItemView>
#include <QComboBox>
#include <QSet>
#include <algorithm>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/Text.h"

namespace {

// The style of every colour box of the interface settings page.
constexpr TColorBoxStyle kPageStyle =
    cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor | cbPrettyNames;

struct ColorWindow {
  TOwned<TForm> form{new TForm(nullptr)};
  TColorBox* box = new TColorBox(form.get());
  int changes = 0;

  explicit ColorWindow(TColorBoxStyle style = kPageStyle) {
    box->SetStyle(style);
    box->SetParent(form.get());
    box->OnChange = [this](TObject*) { ++changes; };
    form->Show();
  }
  QComboBox* ComboBoxWidget() const { return static_cast<QComboBox*>(box->Widget()); }
  QString Shown() const { return ComboBoxWidget()->currentText(); }
};

// Replaces the colour dialog for one test: answers `answer` and remembers what it was shown.
struct StubDialog {
  std::optional<QColor> answer;
  std::vector<QColor> asked;
  TColorBox::TColorDialogHook previous;
  explicit StubDialog(std::optional<QColor> reply) : answer(reply) {
    previous = TColorBox::SetColorDialogHook([this](const QColor& initial, QWidget*) {
      asked.push_back(initial);
      return answer;
    });
  }
  ~StubDialog() { TColorBox::SetColorDialogHook(previous); }
};

QRgb SwatchCentre(const QComboBox* combo, int index) {
  const QSize size = combo->iconSize();
  return combo->itemIcon(index).pixmap(size).toImage().pixel(size.width() / 2, size.height() / 2);
}

}  // namespace

TEST(ColorBox, SelectedReadsBackEveryColourUnchanged) {
  struct Case {
    const char* name;
    TColorBoxStyle style;
    TColor color;
    QString shown;
  };
  const Case cases[] = {
      {"default colour, not listed", kPageStyle, clDefault, Q("Другой…")},
      {"RGB colour, not listed", kPageStyle, 0x00123456, Q("Другой…")},
      {"standard colour", kPageStyle, clRed, Q("Красный")},
      {"system colour", kPageStyle, clBtnFace, Q("Поверхность кнопки")},
      {"system colour left out by the style", cbStandardColors | cbCustomColor, clBtnFace, Q("Другой…")},
      {"no custom entry", cbStandardColors | cbExtendedColors, 0x00123456, QString()},
      {"default colour, listed", cbStandardColors | cbIncludeDefault | cbPrettyNames, clDefault, Q("По умолчанию")},
      {"identifiers without pretty names", cbSystemColors, clBtnFace, QStringLiteral("clBtnFace")},
  };
  for (const Case& c : cases) {
    ColorWindow window(c.style);
    window.box->SetSelected(c.color);
    EXPECT_EQ(window.box->Selected(), c.color) << c.name;
    EXPECT_EQ(window.Shown(), c.shown) << c.name;
    EXPECT_EQ(window.changes, 0) << c.name << ": the program's change runs no OnChange";
    // A later change of style lists other entries but keeps the colour.
    window.box->SetStyle(c.style ^ cbPrettyNames);
    EXPECT_EQ(window.box->Selected(), c.color) << c.name;
  }
}

TEST(ColorBox, ListsTheStyleGroupsInOrderWithSwatches) {
  ColorWindow window(cbCustomColor | cbIncludeNone | cbIncludeDefault | cbStandardColors | cbExtendedColors);
  TColorBox* box = window.box;
  ASSERT_EQ(box->Count(), 1 + 2 + 16 + 4);
  EXPECT_EQ(box->ColorNames(0), Q("Другой…"));
  EXPECT_EQ(box->Colors(1), clNone);
  EXPECT_EQ(box->Colors(2), clDefault);
  EXPECT_EQ(box->ColorNames(3), QStringLiteral("clBlack"));
  EXPECT_EQ(box->ColorNames(22), QStringLiteral("clMedGray"));
  EXPECT_EQ(SwatchCentre(window.ComboBoxWidget(), 12), qRgb(0xFF, 0, 0));  // clRed
  // The default colour has no look of its own: its swatch shows DefaultColorColor.
  box->SetDefaultColorColor(clBlue);
  EXPECT_EQ(SwatchCentre(window.ComboBoxWidget(), 2), qRgb(0, 0, 0xFF));
}

// Every entry a user reads or hears is a Russian name; the value behind it is the platform's, as
// client.ini and the server have always stored it.
TEST(ColorBox, EveryEntryHasARussianNameAndKeepsItsValue) {
  ColorWindow window(kPageStyle | cbIncludeNone | cbIncludeDefault);
  TColorBox* box = window.box;
  ASSERT_EQ(box->Count(), 1 + 2 + 16 + 4 + 30);
  QSet<QString> names;
  for (int i = 0; i < box->Count(); ++i) {
    const QString name = box->ColorNames(i);
    EXPECT_FALSE(std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); }))
        << i << ": " << name.toStdString();
    EXPECT_FALSE(name.isEmpty()) << i;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), box->Count()) << "two entries share a name";
  const std::pair<const char*, TColor> kept[] = {
      {"Чёрный", 0x00000000},
      {"Тёмно-красный", 0x00000080},
      {"Зелёный денежный", 0x00C0DCC0},
      {"Окно", 0xFF000005},
      {"Поверхность кнопки", 0xFF00000F},
      {"Текст окна", 0xFF000008},
      {"По умолчанию", 0x20000000},
      {"Нет", 0x1FFFFFFF},
  };
  for (const auto& [name, color] : kept) {
    const int index = window.ComboBoxWidget()->findText(Q(name));
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(box->Colors(index), color) << name;
  }
  EXPECT_EQ(box->ColorNames(0), Q("Другой…"));
}

TEST(ColorBox, ColourNotListedShowsInTheCustomEntrysSwatch) {
  ColorWindow window;
  window.box->SetSelected(0x00123456);
  EXPECT_EQ(window.box->ItemIndex(), 0);
  EXPECT_EQ(window.box->Colors(0), 0x00123456u);
  EXPECT_EQ(SwatchCentre(window.ComboBoxWidget(), 0), qRgb(0x56, 0x34, 0x12));
  window.box->SetSelected(clRed);  // a listed colour leaves the custom entry as it was
  EXPECT_EQ(window.box->Colors(0), 0x00123456u);
}

TEST(ColorBox, UserChoosingAListedEntrySelectsItsColour) {
  ColorWindow window;
  window.box->SetSelected(clBlack);
  QTest::keyClick(window.ComboBoxWidget(), Qt::Key_Down);
  EXPECT_EQ(window.box->Selected(), clMaroon);
  EXPECT_EQ(window.Shown(), Q("Тёмно-красный"));
  EXPECT_EQ(window.changes, 1);
}

TEST(ColorBox, UserChoosingTheCustomEntryAsksForAColour) {
  struct Case {
    const char* name;
    std::optional<QColor> answer;
    TColor selected;
    QString shown;
    int changes;
  };
  const Case cases[] = {
      {"a colour the list lacks", QColor(0x12, 0x34, 0x56), 0x00563412, Q("Другой…"), 1},
      {"a colour the list holds", QColor(0xFF, 0, 0), clRed, Q("Красный"), 1},
      {"cancelled", std::nullopt, clBlack, Q("Чёрный"), 0},
  };
  for (const Case& c : cases) {
    ColorWindow window;
    window.box->SetSelected(clBlack);  // the first listed entry, right after the custom one
    StubDialog dialog(c.answer);
    QTest::keyClick(window.ComboBoxWidget(), Qt::Key_Up);
    ASSERT_EQ(dialog.asked.size(), 1u) << c.name;
    EXPECT_EQ(dialog.asked[0], QColor(Qt::black)) << c.name << ": the dialog starts from the current colour";
    EXPECT_EQ(window.box->Selected(), c.selected) << c.name;
    EXPECT_EQ(window.Shown(), c.shown) << c.name;
    EXPECT_EQ(window.changes, c.changes) << c.name;
  }
}

TEST(ColorBox, WithoutCustomColorTheFirstEntryIsAnOrdinaryColour) {
  ColorWindow window(cbStandardColors | cbPrettyNames);
  window.box->SetSelected(clMaroon);
  StubDialog dialog(QColor(1, 2, 3));
  QTest::keyClick(window.ComboBoxWidget(), Qt::Key_Up);
  EXPECT_TRUE(dialog.asked.empty());
  EXPECT_EQ(window.box->Selected(), clBlack);
  EXPECT_EQ(window.changes, 1);
}

TEST(ColorBox, DroppedDownEntriesTakeTheItemHeight) {
  ColorWindow natural;
  natural.ComboBoxWidget()->showPopup();
  const int ownHeight = natural.ComboBoxWidget()->view()->sizeHintForRow(0);
  natural.ComboBoxWidget()->hidePopup();
  ColorWindow window;
  // A height changed while the list is closed counts from its next opening.
  for (const int height : {ownHeight + 9, ownHeight + 3}) {
    window.box->SetItemHeight(height);
    window.ComboBoxWidget()->showPopup();
    EXPECT_EQ(window.ComboBoxWidget()->view()->sizeHintForRow(0), height);
    window.ComboBoxWidget()->hidePopup();
  }
}

// A box set up out of sight (on a page not shown yet) shows, the moment it appears, exactly what a
// box set up in sight shows: the entries, the one shown and what a screen reader hears of it.
TEST(ColorBox, SetUpOutOfSightItShowsTheSameOnceShown) {
  const TColor colors[] = {0x000000FF, 0xFF00000F, 0x00F0CAA6, clDefault, 0x12345678};
  for (const TColor color : colors) {
    ColorWindow inSight;
    inSight.box->SetSelected(color);

    TOwned<TForm> form{new TForm(nullptr)};
    auto* box = new TColorBox(form.get());
    box->SetParent(form.get());
    box->SetStyle(kPageStyle);
    box->SetDefaultColorColor(0x00FF0000);
    box->SetSelected(color);
    inSight.box->SetDefaultColorColor(0x00FF0000);
    EXPECT_EQ(box->Selected(), color);
    form->Show();

    const auto* shown = static_cast<QComboBox*>(box->Widget());
    const QComboBox* reference = inSight.ComboBoxWidget();
    // What the first picture shows: the entry shown, its text and swatch; the box holds its list
    // once it is reached or read (a reader of the widget itself says so).
    EXPECT_EQ(shown->currentText(), reference->currentText()) << std::hex << color;
    EXPECT_EQ(SwatchCentre(shown, shown->currentIndex()), SwatchCentre(reference, reference->currentIndex()));
    box->KeepWidgetCurrent();
    inSight.box->KeepWidgetCurrent();
    ASSERT_EQ(shown->count(), reference->count()) << std::hex << color;
    EXPECT_EQ(shown->currentIndex(), reference->currentIndex()) << std::hex << color;
    EXPECT_EQ(shown->currentText(), reference->currentText()) << std::hex << color;
    for (const int role : {int(Qt::UserRole), int(kAccessibleValueRole)})
      EXPECT_EQ(shown->itemData(shown->currentIndex(), role), reference->itemData(reference->currentIndex(), role))
          << std::hex << color << " role " << role;
    EXPECT_EQ(SwatchCentre(shown, shown->currentIndex()), SwatchCentre(reference, reference->currentIndex()));
    EXPECT_EQ(box->Selected(), color);
  }
}
