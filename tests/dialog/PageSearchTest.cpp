// The search field above the page tree, on the real dialogs: what it finds, where Enter and Down
// take the focus, and Esc giving back the tree as the user left it.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/PageSearch.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/LinkLabel.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/PageHarness.h"

namespace {

template <class D>
struct SearchDialog {
  DialogEnvironment env;
  TOwned<D> dialog;

  explicit SearchDialog(int accessMode = 0) {
    env.channel.accessMode = accessMode;
    dialog = CreateDialog<D>();
    dialog->Show();
    QApplication::setActiveWindow(dialog->Widget());
  }

  TTreeNodes& Nodes() const { return dialog->PageTree()->Items(); }
  TEdit& Field() const { return *dialog->SearchField(); }
  QWidget* Focused() const { return dialog->Widget()->focusWidget(); }
  TLabel& NothingFound() const { return client_pages::Control<TLabel>(dialog.get(), "lbl_NothingFound"); }

  // A control of any page, by name.
  template <class T>
  T& Get(const char* name) const {
    for (int i = 0; i < dialog->PageCount(); ++i)
      if (auto* found = dynamic_cast<T*>(dialog->Pages(i)->FindComponent(QString::fromLatin1(name)))) return *found;
    throw std::runtime_error(std::string("no control ") + name);
  }

  // The captions a user sees in the tree: every node not hidden whose parents are shown and open.
  QStringList ShownNodes() const {
    QStringList shown;
    for (int i = 0; i < Nodes().Count(); ++i) {
      const TTreeNode* node = Nodes().Item(i);
      bool seen = !node->Hidden();
      for (const TTreeNode* parent = node->Parent(); parent && seen; parent = parent->Parent())
        seen = !parent->Hidden() && parent->Expanded();
      if (seen) shown << node->Text();
    }
    return shown;
  }
  QString Selected() const {
    return dialog->PageTree()->Selected() ? dialog->PageTree()->Selected()->Text() : QString();
  }

  // Typed as a person types it, into the field with the focus.
  void Type(const QString& text) const {
    Field().SetFocus();
    client_pages::Type(Field().Widget(), text);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const { QTest::keyClick(Focused(), key, modifiers); }
};

using ExtendedDialog = SearchDialog<Tfrm_Pelk2UserProp>;

QStringList Captions(std::initializer_list<const char*> captions) {
  QStringList list;
  for (const char* caption : captions) list << QString::fromUtf8(caption);
  return list;
}

}  // namespace

TEST(PageSearch, KeepsThePagesThatShowEveryWordAndTheNodesAboveThem) {
  ExtendedDialog d;
  // What the user typed into a page is no text the page shows.
  d.Get<TEdit>("edtExportZORFolder").SetText(QStringLiteral("D:\\Тайник\\"));
  const QStringList formats = Captions({"Обмен в форматах ФК", "ZR", "ZS", "ZN", "ZV", "PP"});
  const struct {
    const char* typed;
    QStringList nodes;
  } cases[] = {
      {"ЗОР", {QStringLiteral("Exchange")}},                       // a label
      {"подсказки", Captions({"Интерфейс"})},                      // check boxes
      {"расширенный", Captions({"Обновление клиентской части"})},  // a radio button
      {"способ", Captions({"Обновление клиентской части"})},       // the radio buttons' group
      {"колонтитул", Captions({"Интерфейс"})},                     // a group box
      {"ТОФК", formats},                                           // a combo box's entry
      {"zr", Captions({"Обмен в форматах ФК", "ZR"})},             // a node's own caption
      // ZV hides its row of expense rules, so that page does not show the word.
      {"расходы", Captions({"Обмен в форматах ФК", "ZR", "ZS", "ZN", "PP"})},
      // Each word in any text of the page, not all in one.
      {"журнал подтверждение", Captions({"Документы - обработка", "Системные окна"})},
      {"  журнал   бюджетных ", Captions({"Просмотр бюджета"})},
      {"ПоДсКаЗкИ", Captions({"Интерфейс"})},
      {"нераспределённые", Captions({"Просмотр бюджета"})},  // the page writes е
      {"ОТЧЁТОВ", {QStringLiteral("Exchange")}},
      {"тайник", {}},
      {"window", {}},  // a colour's name
      {"абракадабра", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d.Field().SetText(QString::fromUtf8(c.typed));
    EXPECT_EQ(d.ShownNodes(), c.nodes);
    EXPECT_EQ(d.NothingFound().Visible(), c.nodes.isEmpty());
  }
  d.Field().SetText(QString());
  EXPECT_EQ(d.ShownNodes().size(), 11) << "the whole tree, the formats' group closed as it was";
  EXPECT_FALSE(d.NothingFound().Visible());
}

TEST(PageSearch, TheBaseDialogSearchesItsOwnPages) {
  SearchDialog<Tfrm_UserProp> d;
  d.Field().SetText(QStringLiteral("журнал подтверждение"));
  EXPECT_EQ(d.ShownNodes(), Captions({"Документы - обработка", "Системные окна"}));
  EXPECT_EQ(d.Selected(), QStringLiteral("Документы - обработка"));
}

TEST(PageSearch, TheFirstMatchingPageIsShownWithItsMatchingControlsMarked) {
  ExtendedDialog d;
  d.dialog->PageTree()->SetSelected(d.Nodes().Item(6));
  d.Type(QStringLiteral("подсказки"));
  EXPECT_EQ(d.Selected(), QStringLiteral("Интерфейс"));
  EXPECT_TRUE(d.dialog->Pages(0)->Visible());
  auto& cells = d.Get<TCheckBox>("cbGridShowToolTips");
  auto& titles = d.Get<TCheckBox>("cbGridShowTitleToolTips");
  auto& multiline = d.Get<TCheckBox>("cbGridMultilineTitles");
  EXPECT_EQ(d.dialog->Search().MatchingControls(), (std::vector<TControl*>{&cells, &titles}));
  EXPECT_TRUE(TSearchMarks::IsMarked(cells.Widget()));
  EXPECT_FALSE(TSearchMarks::IsMarked(multiline.Widget()));
  // A selected page that still shows stays; the marks follow the words.
  d.Field().SetText(QStringLiteral("надписи"));
  EXPECT_EQ(d.Selected(), QStringLiteral("Интерфейс"));
  EXPECT_FALSE(TSearchMarks::IsMarked(cells.Widget()));
  EXPECT_TRUE(TSearchMarks::IsMarked(client_pages::Control<TControl>(d.dialog->Pages(0), "gb_ListTitles").Widget()));
  d.Press(Qt::Key_Escape);
  EXPECT_TRUE(d.dialog->Search().MatchingControls().empty());
  EXPECT_FALSE(TSearchMarks::IsMarked(cells.Widget()));
}

TEST(PageSearch, EnterFocusesTheFirstMatchingControlOfTheFirstMatchingPage) {
  const struct {
    const char* typed;
    int node;
    const char* focused;
  } cases[] = {
      {"почты", 5, "edtTimeInterval"},         // a label hands the focus to its control
      {"асинхронный", 1, "chk_DocAsyncMode"},  // a check box takes it itself
      {"зор", 6, "edtExportZORFolder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ExtendedDialog d;
    d.Type(QString::fromUtf8(c.typed));
    d.Press(Qt::Key_Return);
    EXPECT_EQ(d.dialog->PageTree()->Selected(), d.Nodes().Item(c.node));
    EXPECT_EQ(d.Focused(), d.Get<TWinControl>(c.focused).Widget());
    EXPECT_TRUE(d.dialog->Showing()) << "Enter in the field is no OK";
  }
}

TEST(PageSearch, KeysOfTheField) {
  ExtendedDialog d;
  // The opening still gives the tree the focus, as it did before there was a field; the field is the
  // tab stop before it.
  EXPECT_TRUE(d.dialog->PageTree()->Focused());
  d.Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(d.Field().Focused());
  d.Press(Qt::Key_Tab);
  EXPECT_TRUE(d.dialog->PageTree()->Focused());
  // Ctrl+F from anywhere, its text selected for typing over.
  d.Field().SetText(QStringLiteral("журнал"));
  d.Get<TCheckBox>("chk_DocumentLog").SetFocus();
  d.Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(d.Field().Focused());
  EXPECT_EQ(d.Field().LineEditWidget()->selectedText(), QStringLiteral("журнал"));
  // Down into the tree, on the page shown.
  d.Press(Qt::Key_Down);
  EXPECT_TRUE(d.dialog->PageTree()->Focused());
  EXPECT_EQ(d.Selected(), QStringLiteral("Документы - обработка"));
}

TEST(PageSearch, EscGivesBackTheWholeTreeAndTheNodeTheUserHadSelected) {
  ExtendedDialog d;
  const int requests = static_cast<int>(d.env.channel.requests.size());
  auto& tips = d.Get<TCheckBox>("cbGridShowToolTips");
  tips.SetChecked(false);
  d.Nodes().Item(10)->Collapse(true);
  d.dialog->PageTree()->SetSelected(d.Nodes().Item(12));
  const QStringList whole = d.ShownNodes();

  d.Type(QStringLiteral("почты"));
  EXPECT_EQ(d.Selected(), QStringLiteral("Система сообщений между пользователями"));
  d.Press(Qt::Key_Escape);
  EXPECT_TRUE(d.dialog->Showing());
  EXPECT_EQ(d.Field().Text(), QString());
  EXPECT_EQ(d.ShownNodes(), whole);
  EXPECT_EQ(d.Selected(), QStringLiteral("ZS"));

  // A node the user chooses during the search is the one that stays.
  d.Type(QStringLiteral("журнал"));
  d.Press(Qt::Key_Down);
  d.Press(Qt::Key_Down);
  EXPECT_EQ(d.Selected(), QStringLiteral("Системные окна"));
  d.Press(Qt::Key_F, Qt::ControlModifier);
  d.Press(Qt::Key_Escape);
  EXPECT_EQ(d.ShownNodes(), whole);
  EXPECT_EQ(d.Selected(), QStringLiteral("Системные окна"));

  // Searching changed no value, stored nothing and asked the server nothing.
  EXPECT_FALSE(tips.Checked());
  EXPECT_TRUE(d.env.stores.clientParams.GetGridShowToolTips());
  EXPECT_EQ(static_cast<int>(d.env.channel.requests.size()), requests);

  // Esc in the empty field is Cancel.
  d.Press(Qt::Key_Escape);
  EXPECT_FALSE(d.dialog->Showing());
  EXPECT_TRUE(d.env.channel.RequestsWith(QStringLiteral("save")).isEmpty());
}

TEST(PageSearch, F9FromTheFieldSavesEveryPageAlsoTheOnesTheSearchHides) {
  QString unfiltered;
  {
    ExtendedDialog d;
    d.Get<TEdit>("edtExportZORFolder").SetText(QStringLiteral("D:\\ЗОР\\"));
    d.Press(Qt::Key_F9);
    unfiltered = d.env.channel.RequestsWith(QStringLiteral("save")).join(u'\n');
    ASSERT_TRUE(unfiltered.contains(QStringLiteral("ЗОР"))) << unfiltered.toStdString();
  }
  ExtendedDialog d;
  d.Get<TEdit>("edtExportZORFolder").SetText(QStringLiteral("D:\\ЗОР\\"));
  d.Type(QStringLiteral("почты"));
  d.Press(Qt::Key_F9);
  EXPECT_FALSE(d.dialog->Showing());
  EXPECT_EQ(d.env.channel.RequestsWith(QStringLiteral("save")).join(u'\n'), unfiltered);
}

TEST(PageSearch, WorksInViewOnlyModeWhereTheFocusStaysInTheTree) {
  ExtendedDialog d(1);
  EXPECT_TRUE(d.Field().Enabled());
  d.Type(QStringLiteral("почты"));
  EXPECT_EQ(d.ShownNodes(), Captions({"Система сообщений между пользователями"}));
  // The page's controls take no focus in this mode; the tree does, on the page found.
  d.Press(Qt::Key_Return);
  EXPECT_TRUE(d.dialog->PageTree()->Focused());
  EXPECT_EQ(d.Selected(), QStringLiteral("Система сообщений между пользователями"));
}

namespace {

// The found nodes best first, each with the count it shows: «Exchange 15».
QStringList Found(const ExtendedDialog& d) {
  QStringList found;
  for (const TTreeNode* node : d.dialog->Search().FoundNodes())
    found << (node->Note().isEmpty() ? node->Text() : node->Text() + u' ' + node->Note());
  return found;
}

}  // namespace

TEST(PageSearch, FindsWordFormsKeywordsAndTyposWithTheirCountsTheBestPagesFirst) {
  ExtendedDialog d;
  const QStringList folders = Captions({"Обновление клиентской части 1", "Exchange 15"});
  const struct {
    const char* typed;
    QStringList found;  // best first, with counts
    const char* line;   // the field's line, or null while it is hidden
  } cases[] = {
      // Forms of one word: the update page shows «папку», the exchange page's folders are
      // «Директория …», its keyword for a folder, so it comes after the page that shows the word.
      {"папка", folders, nullptr},
      {"папки", folders, nullptr},
      {"папк", folders, nullptr},
      {"отчёт", Captions({"Exchange 3"}), nullptr},
      {"отчета", Captions({"Exchange 3"}), nullptr},
      {"ОТЧЕТОВ", Captions({"Exchange 3"}), nullptr},
      // Keywords beside the page's declaration, in either direction.
      {"директория", Captions({"Exchange 15", "Обновление клиентской части 1"}), nullptr},
      {"каталог", folders, nullptr},
      {"folder", folders, nullptr},
      {"password", Captions({"Обмен с СЭДО 1"}), nullptr},
      {"certificate", Captions({"Обмен с СЭДО 2"}), nullptr},
      {"ЭП", Captions({"Обмен с СЭДО 2"}), nullptr},
      {"красный", Captions({"Интерфейс 3", "Привлечение/Размещение средств 5"}), nullptr},
      // A keyword, and the keys of the values the controls show (the four DocumentLog… boxes; the
      // radio buttons of CheckUpdate and UpdateKind).
      {"log",
       Captions({"Документы - обработка 4", "Системные окна 5", "Exchange 1", "Просмотр бюджета 1", "Обмен с СЭДО 1"}),
       nullptr},
      {"update", Captions({"Обновление клиентской части 9"}), nullptr},
      {"server", Captions({"Документы - обработка 1", "Обновление клиентской части 2"}), nullptr},
      // One letter off in a word of five letters or more, and what it was taken for.
      {"сертефикат", Captions({"Обмен с СЭДО 2"}), "Возможно, вы искали: сертификат"},
      {"пороль", Captions({"Обмен с СЭДО 1"}), "Возможно, вы искали: пароль"},
      {"подтвержение", Captions({"Документы - обработка 3", "Системные окна 1"}), "Возможно, вы искали: подтверждение"},
      {"журанл", Captions({"Документы - обработка 4", "Системные окна 1", "Exchange 1", "Просмотр бюджета 1"}),
       "Возможно, вы искали: журнал"},
      {"лго", {}, "Ничего не найдено"},  // too short for a typo
      // Two words: each somewhere on the page; the controls either finds are counted.
      {"журнал бюджетных", Captions({"Просмотр бюджета 2"}), nullptr},
      {"журнал сертефикат", {}, "Ничего не найдено"},
      {"абракадабра", {}, "Ничего не найдено"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d.Field().SetText(QString());
    d.Field().SetText(QString::fromUtf8(c.typed));
    EXPECT_EQ(Found(d).join(u'|').toStdString(), c.found.join(u'|').toStdString());
    EXPECT_EQ(d.NothingFound().Visible(), c.line != nullptr);
    if (c.line) EXPECT_EQ(d.NothingFound().Caption(), QString::fromUtf8(c.line));
    if (!c.found.isEmpty()) EXPECT_EQ(d.Selected() + u' ' + d.dialog->PageTree()->Selected()->Note(), c.found.front());
  }
}

TEST(PageSearch, WithNothingFoundThePageAreaShowsNoPageButSaysSo) {
  ExtendedDialog d;
  auto& noPage = client_pages::Control<TLabel>(d.dialog.get(), "lbl_NoPage");
  d.Type(QStringLiteral("почты"));
  TStdUserPropFrame* mail = d.dialog->SelectedPage();
  ASSERT_TRUE(mail->Showing());
  EXPECT_FALSE(noPage.Visible());
  d.Type(QStringLiteral("абракадабра"));
  EXPECT_FALSE(mail->Visible());
  EXPECT_TRUE(noPage.Showing());
  EXPECT_EQ(noPage.Caption(), QStringLiteral("Ничего не найдено"));
  // Found again, the page is back; and so it is after Esc.
  d.Field().SetText(QStringLiteral("почты"));
  EXPECT_TRUE(mail->Showing());
  EXPECT_FALSE(noPage.Visible());
  d.Field().SetText(QStringLiteral("абракадабра"));
  d.Press(Qt::Key_Escape);
  EXPECT_TRUE(d.dialog->SelectedPage()->Showing());
  EXPECT_FALSE(noPage.Visible());
}

TEST(PageSearch, EnterGoesToTheBestPageAndTheFocusToItsFirstFoundControl) {
  ExtendedDialog d;
  // The update page shows the word itself; the exchange page only its keyword's synonyms.
  d.Type(QStringLiteral("папка"));
  d.Press(Qt::Key_Return);
  EXPECT_EQ(d.Selected(), QStringLiteral("Обновление клиентской части"));
  EXPECT_EQ(d.Focused(), d.Get<TWinControl>("btnSharedFolder").Widget());
}

// What a later change adds through the same two doors: more words a control is known by (the key
// of the value it shows), and a filter of controls.
TEST(PageSearch, TakesMoreHiddenWordsPerControlAndFiltersByName) {
  ExtendedDialog d;
  TPageSearch& search = d.dialog->Search();
  search.SetEntriesOf([](const TWinControl& page) {
    std::vector<TSearchEntry> entries = SearchEntries(page);
    if (TComponent* edit = page.FindComponent(QStringLiteral("edtExportZORFolder")))
      entries.push_back({static_cast<TControl*>(edit), {}, {QStringLiteral("Exchange.ExportZORFolder")}});
    return entries;
  });
  search.AddFilter({QStringLiteral("Отмеченные")}, [](const TControl& control) {
    const auto* box = dynamic_cast<const TCheckBox*>(&control);
    return box && box->Checked();
  });
  TControl* edit = &d.Get<TControl>("edtExportZORFolder");
  // By its whole name, or the whole key with the page's caption; by the words of its name.
  for (const char* typed : {"ExportZORFolder", "exchange.exportzorfolder"}) {
    d.Field().SetText(QString::fromLatin1(typed));
    EXPECT_EQ(Found(d).join(u'|').toStdString(), "Exchange 1") << typed;
    EXPECT_EQ(search.MatchingControls(), std::vector<TControl*>{edit});
  }
  d.Field().SetText(QStringLiteral("zor folder"));
  EXPECT_EQ(d.ShownNodes(), QStringList{QStringLiteral("Exchange")});
  EXPECT_NE(std::find(search.MatchingControls().begin(), search.MatchingControls().end(), edit),
            search.MatchingControls().end());

  d.Get<TCheckBox>("chk_DocumentLog").SetChecked(true);
  d.Get<TCheckBox>("chk_DocumentTaskLog").SetChecked(false);
  d.Get<TCheckBox>("chk_SaveDocLogToFile").SetChecked(false);
  d.Field().SetText(QStringLiteral("@отмеченные журнал"));
  EXPECT_TRUE(Found(d).contains(QStringLiteral("Документы - обработка 1"))) << Found(d).join(u'|').toStdString();
  EXPECT_EQ(search.MatchingControls(), (std::vector<TControl*>{&d.Get<TControl>("chk_DocumentLog")}));
  d.Field().SetText(QStringLiteral("@неизвестные журнал"));
  EXPECT_TRUE(Found(d).isEmpty());
}

TEST(PageSearch, FindsASettingByTheKeyOfItsValueAndTheChangedValuesByFilter) {
  ExtendedDialog d;
  TControl* zorLabel = nullptr;
  for (int i = 0; i < d.dialog->PageCount() && !zorLabel; ++i)
    for (int c = 0; c < d.dialog->Pages(i)->ComponentCount(); ++c)
      if (auto* label = dynamic_cast<TLabel*>(d.dialog->Pages(i)->Components(c));
          label && label->FocusControl() == &d.Get<TControl>("edtExportZORFolder"))
        zorLabel = label;
  ASSERT_NE(zorLabel, nullptr);
  // A key whole, with its store or with the property's prefix, or its words in any order.
  for (const char* typed : {"ExportZORFolder", "Exchange.ExportZORFolder", "exportzorfolder"}) {
    d.Field().SetText(QString::fromLatin1(typed));
    EXPECT_EQ(Found(d).join(u'|').toStdString(), "Exchange 1") << typed;
    EXPECT_EQ(d.dialog->Search().MatchingControls(), std::vector<TControl*>{zorLabel}) << typed;
  }
  d.Field().SetText(QStringLiteral("zor folder"));
  EXPECT_EQ(d.ShownNodes(), QStringList{QStringLiteral("Exchange")});
  const auto& matching = d.dialog->Search().MatchingControls();
  EXPECT_NE(std::find(matching.begin(), matching.end(), zorLabel), matching.end());
  d.Field().SetText(QStringLiteral("SaveDocLogToFile"));
  EXPECT_EQ(d.dialog->Search().MatchingControls(), std::vector<TControl*>{&d.Get<TControl>("chk_SaveDocLogToFile")});

  // Nothing differs from a new user's values at first; then one client parameter and one property.
  for (const char* typed : {"@изменённые", "@modified", "@ИЗМЕНЕННЫЕ"}) {
    d.Field().SetText(QString::fromUtf8(typed));
    EXPECT_TRUE(Found(d).isEmpty()) << typed;
  }
  d.Field().SetText(QString());
  d.Get<TCheckBox>("chk_SaveDocLogToFile").SetChecked(true);
  d.Get<TEdit>("edtLogin").SetText(QStringLiteral("ivanov"));
  d.Field().SetText(QStringLiteral("@modified"));
  EXPECT_EQ(Found(d), Captions({"Документы - обработка 1", "Обмен с СЭДО 1"}));
  // With words: only what is changed and found by them.
  d.Field().SetText(QStringLiteral("@изменённые журнал"));
  EXPECT_EQ(Found(d), Captions({"Документы - обработка 1"}));
  EXPECT_EQ(d.dialog->Search().MatchingControls(), std::vector<TControl*>{&d.Get<TControl>("chk_SaveDocLogToFile")});
  // Put back, it is no longer changed.
  d.Get<TCheckBox>("chk_SaveDocLogToFile").SetChecked(false);
  d.Field().SetText(QStringLiteral("@modified"));
  EXPECT_EQ(Found(d), Captions({"Обмен с СЭДО 1"}));
}

TEST(FormatGroupPage, NamesTheFiveFormatsEachALinkToItsPageAndHasNoDefaults) {
  ExtendedDialog d;
  d.dialog->PageTree()->SetSelected(d.Nodes().Item(10));
  auto& links = client_pages::Control<TLinkLabel>(d.dialog->SelectedPage(), "lnk_Formats");
  EXPECT_TRUE(links.Showing());
  const QString spoken = links.LabelWidget()->accessibleName();
  for (const char* format : {"ZR", "ZS", "ZN", "ZV", "PP"}) EXPECT_TRUE(spoken.contains(QLatin1String(format)));
  EXPECT_FALSE(spoken.contains(u'<')) << spoken.toStdString();
  EXPECT_FALSE(d.dialog->DefaultsAction()->Enabled());
  // A link opens its page, also from a search that hid it.
  d.Field().SetText(QStringLiteral("казначейство"));
  emit links.LabelWidget()->linkActivated(QStringLiteral("Tfr_FKTransferPropZV"));
  EXPECT_EQ(d.Selected(), QStringLiteral("ZV"));
  EXPECT_TRUE(d.dialog->SelectedPage()->Showing());
  EXPECT_TRUE(d.dialog->DefaultsAction()->Enabled());
}

// The mark lies around the found control, on its parent: the control's own pixels (its text, the
// dots of ё) are as they were, and a frame stands out around it.
TEST(PageSearch, TheMarkIsDrawnAroundTheControlNotOverIt) {
  ExtendedDialog d;
  auto& box = d.Get<TCheckBox>("cbGridShowToolTips");
  QWidget* parent = box.Widget()->parentWidget();
  const QRect around = box.Widget()->geometry().adjusted(-TSearchMarks::kMargin, -TSearchMarks::kMargin,
                                                         TSearchMarks::kMargin, TSearchMarks::kMargin);
  const QImage before = parent->grab(around).toImage(), glyphs = box.Widget()->grab().toImage();
  d.Type(QStringLiteral("подсказки"));
  ASSERT_TRUE(TSearchMarks::IsMarked(box.Widget()));
  const QImage after = parent->grab(around).toImage(), marked = box.Widget()->grab().toImage();
  const QColor text = box.Widget()->palette().color(QPalette::WindowText);
  int glyphPixels = 0, frame = 0;
  for (int y = 0; y < glyphs.height(); ++y)
    for (int x = 0; x < glyphs.width(); ++x)
      if (glyphs.pixelColor(x, y) == text) {
        ++glyphPixels;
        EXPECT_EQ(marked.pixelColor(x, y), text) << x << "," << y;
      }
  EXPECT_GT(glyphPixels, 20);
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (!QRect(TSearchMarks::kMargin, TSearchMarks::kMargin, glyphs.width(), glyphs.height()).contains(x, y) &&
          after.pixelColor(x, y) != before.pixelColor(x, y))
        ++frame;
  EXPECT_GE(frame, glyphs.width() + glyphs.height()) << "no frame around the control";
}
