/*
 * Checks the exchange page, whose controls are fed from two sources. LoadProps and SaveProps carry
 * the INI file list, four folders and the import log flag between the page and Pelk2ClientParams,
 * while SetUserProps and the saved entries carry twelve user properties in a string list. Folders
 * from both sides get a trailing backslash on saving if they lack one, but only the store's edits
 * show it afterwards; the site, chosen from a server reference, is saved as it is. The tables at
 * the top are partly read by index, so their order matters. The last tests cover tab order, fixed
 * positions and scrolling.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

#include "host/server/embedded/EmbeddedServer.h"
#include "tests/support/RecordingChannel.h"
#include "host/ui/ReferenceEdit.h"
#include "pages/ExchangeProp_Frame.h"
#include "platform/vcl/ScrollBox.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

// The user properties in the order the page names them, with the edit that shows each.
struct UserProp {
  const char* key;
  const char* edit;
};
// The names do not follow one pattern: Exchange.ExportAuBuStatementsFolder belongs to
// edtExportAuBuStatementFolder and Exchange.UnspentFundsDecodeFolder to
// edtExportUnspentFundsDecodeFolder, so a key cannot be derived from its edit.
const UserProp kUserProps[] = {
    {"Exchange.ExportStatementsFolder", "edtExportStatementsFolder"},
    {"Exchange.ExportDirectionsFolder", "edtExportDirectionsFolder"},
    {"Exchange.ExportUFKReportsFolder", "edtExportUFKReportsFolder"},
    {"Exchange.ExportZORFolder", "edtExportZORFolder"},
    {"Exchange.ExportAuBuRequestFolder", "edtExportAuBuRequestFolder"},
    {"Exchange.ExportCONTRACTFolder", "edtExportCONTRACTFolder"},
    {"Exchange.ExportAuBuStatementsFolder", "edtExportAuBuStatementFolder"},
    {"Exchange.ExportPaymentInfoFolder", "edtExportPaymentInfoFolder"},
    {"Exchange.UnspentFundsDecodeFolder", "edtExportUnspentFundsDecodeFolder"},
    {"Exchange.ExportOrder243nReportsFolder", "edtExportOrder243nReportsFolder"},
    {"Exchange.ExportOrder243nReportsSite", "edtExportOrder243nReportsSite"},
    {"Exchange.ExportMoneyTransferOrderFolder", "edtExportMoneyTransferOrderFolder"},
};
// Index of the row whose edit is a TReferenceEdit and whose value gets no backslash. It has to
// move with the row: with a row added above it, 10 would point at a folder.
constexpr int kSite = 10;
QString Key(int i) { return QString::fromLatin1(kUserProps[i].key); }

// The four folders of the store, each with the store's getter.
struct StoreFolder {
  const char* edit;
  const QString& (TPelk2ClientParams::*get)() const;
  void (TPelk2ClientParams::*set)(const QString&);
};
// The first three rows lie inside GroupBox1, and the layout test pairs them with its labels by
// index, so they must stay first and in this order.
const StoreFolder kStoreFolders[] = {
    {"edtExportFolder", &TPelk2ClientParams::GetUFKExportFolder, &TPelk2ClientParams::SetUFKExportFolder},
    {"edtImportFolder", &TPelk2ClientParams::GetUFKImportFolder, &TPelk2ClientParams::SetUFKImportFolder},
    {"edtBackupFolder", &TPelk2ClientParams::GetUFKBackupFolder, &TPelk2ClientParams::SetUFKBackupFolder},
    {"edtImportCreditFolder", &TPelk2ClientParams::GetImportCreditFolder, &TPelk2ClientParams::SetImportCreditFolder},
};

// A folder as typed or stored, and what the page writes for it.
struct Folder {
  const char* text;
  const char* written;
};
// A backslash is added to a text that is not empty and does not end in one. A slash does not count
// as an ending, spaces are not trimmed, so " " becomes " \", and two backslashes at the end stay
// two.
const Folder kFolders[] = {
    {"C:\\Exchange", "C:\\Exchange\\"},
    {"C:\\Exchange\\", "C:\\Exchange\\"},
    {"", ""},
    {"C:/Exchange/", "C:/Exchange/\\"},
    {" ", " \\"},
    {"\\\\server\\Обмен с УФК", "\\\\server\\Обмен с УФК\\"},
    {"  D:\\Папка ", "  D:\\Папка \\"},
    {"C:\\twice\\\\", "C:\\twice\\\\"},
    {"\\", "\\"},
};

// A list's entries in its order, readable in a failure message.
using Entries = std::vector<std::pair<std::string, std::string>>;
// Copies into a vector, so that comparing two results checks the order of the entries as well as
// their content.
Entries EntriesIn(const TStringValueList& list) {
  Entries entries;
  for (int i = 0; i < list.Count(); ++i)
    entries.emplace_back(list.Names(i).toStdString(), list.ValueFromIndex(i).toStdString());
  return entries;
}

struct ExchangePage : PageOnForm<Tfr_ExchangeProp> {
  StoresForTest stores;
  TMemo& Memo() const { return Get<TMemo>("memINIFiles"); }
  TEdit& Edit(const char* name) const { return Get<TEdit>(name); }
  TReferenceEdit& Site() const { return Get<TReferenceEdit>("edtExportOrder243nReportsSite"); }
  TScrollBox& Box() const { return Get<TScrollBox>("ScrollBox"); }

  // What the user properties' controls show, in the keys' order.
  QStringList Shown() const {
    QStringList shown;
    // The site is a TReferenceEdit with a QVariant for its value, so row 10 is read through
    // Value().toString() and the others through Text().
    for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i)
      shown << (i == kSite ? Site().Value().toString() : Edit(kUserProps[i].edit).Text());
    return shown;
  }
  // What OK hands to the server, in the order the page put it there.
  Entries SavedEntries() const { return EntriesIn(Saved()); }
};

TStringValueList EntriesOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  TStringValueList list;
  // fromUtf8 because the entries contain Cyrillic; fromLatin1 would turn each such letter into two
  // characters.
  for (auto [name, value] : entries) list.SetValue(QString::fromUtf8(name), QString::fromUtf8(value));
  return list;
}

QStringList EntryLines(const TStringValueList& list) {
  QStringList lines;
  // An entry with no value still gets its "=", so {"empty", ""} becomes "empty=".
  for (int i = 0; i < list.Count(); ++i) lines << list.Names(i) + u'=' + list.ValueFromIndex(i);
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The exchange INI files

TEST(ExchangePropPage, IniFilesShowOneLinePerEntryAndGoBackUnchanged) {
  // The hard cases are an "=" inside the value, since "formula=a=b=c" must split at the first one,
  // spaces at either end, which must survive, an empty value and an empty list.
  const TStringValueList cases[] = {
      EntriesOf({{"Платежи", "C:\\ini\\pay.ini"}, {"Архив", "D:\\ini\\arc.ini"}, {"Бюджет", "E:\\b.ini"}}),
      EntriesOf({{"Имя с пробелами", "C:\\Program Files\\Обмен\\a b.ini"}, {" ведущий", "x.ini "}}),
      EntriesOf({{"formula", "a=b=c"}, {"empty", ""}}),
      EntriesOf({}),
  };
  for (const TStringValueList& stored : cases) {
    SCOPED_TRACE(stored.Text().toStdString());
    ExchangePage p;
    Pelk2ClientParams().SetExchangeINIFiles(stored);
    p.page->LoadProps();
    EXPECT_EQ(p.Memo().Lines().Items(), EntryLines(stored)) << "in the store's order, name=value";
    // The stale entry replaces what was stored, so the equality below holds only if SaveProps
    // writes the memo back.
    Pelk2ClientParams().SetExchangeINIFiles(EntriesOf({{"stale", "1"}}));
    p.page->SaveProps();
    EXPECT_EQ(Pelk2ClientParams().GetExchangeINIFiles(), stored);
  }
}

TEST(ExchangePropPage, EveryTypedIniLineBecomesAnEntryAsTyped) {
  ExchangePage p;
  // The old entry is there to vanish: the memo is cleared before typing, and the save must not
  // merge with what the store had.
  Pelk2ClientParams().SetExchangeINIFiles(EntriesOf({{"old", "C:\\old.ini"}}));
  p.page->LoadProps();
  QPlainTextEdit* editor = p.Memo().PlainTextEditWidget();
  editor->setFocus();
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  Type(editor, QStringLiteral("Zeta = Z:\\z.ini\n"
                              "без знака равенства\n"
                              "\n"
                              "Alpha=C:\\a=1.ini\n"
                              "=D:\\nameless.ini"));
  p.page->SaveProps();

  const TStringValueList& saved = Pelk2ClientParams().GetExchangeINIFiles();
  // Five lines go in and four entries come out. The assertion stops the test here, because the
  // loop reads entries 0 to 3 by index.
  ASSERT_EQ(saved.Count(), 4) << saved.Text().toStdString();
  const std::pair<QString, QString> expected[] = {
      {"Zeta ", " Z:\\z.ini"},      // nothing trimmed around the "="
      {"без знака равенства", ""},  // a line of its own, with no value
      {"Alpha", "C:\\a=1.ini"},     // split at the first "=" only
      {"", "D:\\nameless.ini"},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(saved.Names(i), expected[i].first) << i;
    EXPECT_EQ(saved.ValueFromIndex(i), expected[i].second) << i;
  }
  // The empty line between entries is the list's to drop; the lines around it keep their order.
  EXPECT_EQ(p.Memo().Lines().Count(), 5) << "the memo itself keeps what was typed";
}

// ---------------------------------------------------------------------------------------------
// Client parameters of the store

TEST(ExchangePropPage, StoreFoldersAreShownAsStoredAndWrittenWithOneTrailingBackslash) {
  // Each folder its own text, so that one shown or written in another's place shows; the empty
  // text stays empty for all.
  const auto distinct = [](const StoreFolder& s, const char* text) {
    // mid(3) cuts off "edt", so edtImportFolder with C:\Exchange gets "ImportFolder|C:\Exchange".
    // The mark stands in front because the end of the text decides about the backslash.
    return *text ? QString::fromLatin1(s.edit).mid(3) + u'|' + QString::fromUtf8(text) : QString();
  };
  for (const Folder& f : kFolders) {
    SCOPED_TRACE(f.text);
    ExchangePage p;
    for (const StoreFolder& s : kStoreFolders) (Pelk2ClientParams().*s.set)(distinct(s, f.text));
    p.page->LoadProps();
    for (const StoreFolder& s : kStoreFolders) EXPECT_EQ(p.Edit(s.edit).Text(), distinct(s, f.text)) << s.edit;

    // As a user leaves it: typed, not loaded.
    for (const StoreFolder& s : kStoreFolders) {
      // Typing the same text over the loaded one sends it through the edit, and the stale value
      // then makes sure that SaveProps writes each folder.
      Retype(p.Edit(s.edit).LineEditWidget(), distinct(s, f.text));
      (Pelk2ClientParams().*s.set)(QStringLiteral("stale"));
    }
    p.page->SaveProps();
    for (const StoreFolder& s : kStoreFolders) {
      EXPECT_EQ((Pelk2ClientParams().*s.get)(), distinct(s, f.written)) << s.edit;
      // Unlike the user property edits, these take over the written form, so C:\Exchange gains its
      // closing backslash on the page too.
      EXPECT_EQ(p.Edit(s.edit).Text(), distinct(s, f.written)) << s.edit << " shows what was written";
    }
  }
}

TEST(ExchangePropPage, TheImportLogBoxFollowsTheStoreAndTheUser) {
  for (const bool stored : {true, false}) {
    ExchangePage p;
    Pelk2ClientParams().SetImportLog(stored);
    p.page->LoadProps();
    TCheckBox& box = p.Get<TCheckBox>("cbxImportLog");
    EXPECT_EQ(box.Checked(), stored);
    p.page->SaveProps();
    EXPECT_EQ(Pelk2ClientParams().GetImportLog(), stored) << "OK without changes";
    // The save without changes could pass by writing nothing; the one after the click cannot, as
    // it expects the opposite value.
    ClickIndicator(box);
    p.page->SaveProps();
    EXPECT_EQ(Pelk2ClientParams().GetImportLog(), !stored);
  }
}

TEST(ExchangePropPage, SavingTheStoreValuesLeavesTheUserPropertiesAlone) {
  ExchangePage p;
  TStringValueList loaded;
  for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i) loaded.SetValue(Key(i), QStringLiteral("F:\\x"));
  p.page->SetUserProps(loaded);
  p.page->LoadProps();
  // F:\x has no trailing backslash, so an edit touched by this save would show the difference.
  p.page->SaveProps();
  EXPECT_EQ(p.Shown(), QStringList(std::size(kUserProps), QStringLiteral("F:\\x")));
}

// ---------------------------------------------------------------------------------------------
// User properties

TEST(ExchangePropPage, AppendsItsTwelveKeysInOrderEachTimeItIsAsked) {
  ExchangePage p;
  TStrings names{QStringLiteral("Documents.ShowDeletedDocuments")};
  p.page->GetUserPropNames(names);
  TStrings expected{QStringLiteral("Documents.ShowDeletedDocuments")};
  for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i) expected.Add(Key(i));
  EXPECT_EQ(names, expected);
  // The call appends without clearing or looking for duplicates: one foreign name and twice twelve
  // keys make 25.
  p.page->GetUserPropNames(names);
  for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i) expected.Add(Key(i));
  EXPECT_EQ(names, expected);
}

TEST(ExchangePropPage, FolderPropertiesAreShownAsStoredAndSavedWithATrailingBackslash) {
  // Each key its own text, so that a value shown in another's edit or saved under another's key
  // shows; the empty text stays empty for all.
  const auto distinct = [](int i, const char* text) {
    // Row 3 with C:\Exchange becomes "3|C:\Exchange" and is expected back as "3|C:\Exchange\".
    return *text ? QString::number(i) + u'|' + QString::fromUtf8(text) : QString();
  };
  for (const Folder& f : kFolders) {
    SCOPED_TRACE(f.text);
    ExchangePage p;
    TStringValueList loaded;
    // This key belongs to another page; the exact comparison of the saved entries shows that it is
    // not passed on.
    loaded.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("0"));
    QStringList stored;
    for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i) {
      stored << distinct(i, f.text);
      loaded.SetValue(Key(i), stored.back());
    }
    p.page->SetUserProps(loaded);
    EXPECT_EQ(p.Shown(), stored) << "loaded values are shown as stored";

    // The folders in the keys' order, the site last and exactly as it is.
    Entries expected;
    // Saving does not follow the keys' order entirely: row 11 comes before row 10, because the
    // site is appended after the folders.
    for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i)
      if (i != kSite) expected.emplace_back(kUserProps[i].key, distinct(i, f.written).toStdString());
    expected.emplace_back(kUserProps[kSite].key, stored[kSite].toStdString());
    EXPECT_EQ(p.SavedEntries(), expected);
    EXPECT_EQ(p.Shown(), stored) << "the edits keep the text until the dialog closes";

    // The next opening of the dialog shows what was saved.
    ExchangePage next;
    TStringValueList reloaded;
    for (const auto& [key, value] : expected)
      reloaded.SetValue(QString::fromStdString(key), QString::fromStdString(value));
    // A second page takes the saved list as its loaded one, so the folders now arrive with their
    // backslash and must be shown with it.
    next.page->SetUserProps(reloaded);
    for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i)
      EXPECT_EQ(next.Shown()[i], reloaded.Value(Key(i))) << kUserProps[i].edit;
  }
}

TEST(ExchangePropPage, AFolderTheUserTypesIsSavedWithTheBackslashWhileTheEditKeepsTheTyping) {
  ExchangePage p;
  // With an empty list every edit starts empty, and the saved texts can come only from the typing.
  p.page->SetUserProps(TStringValueList());
  Retype(p.Edit("edtExportAuBuStatementFolder").LineEditWidget(), QStringLiteral("D:\\Out"));
  Retype(p.Site().LineEditWidget(), QStringLiteral("https://site.example/upload/"));
  const Entries saved = p.SavedEntries();
  // Gives "<absent>" for a missing key, so it is not mistaken for a key saved with an empty value.
  const auto valueOf = [&saved](const char* key) {
    for (const auto& [name, value] : saved)
      if (name == key) return value;
    return std::string("<absent>");
  };
  EXPECT_EQ(valueOf("Exchange.ExportAuBuStatementsFolder"), "D:\\Out\\");
  EXPECT_EQ(valueOf(kUserProps[kSite].key), "https://site.example/upload/") << "a site never gets a backslash";
  EXPECT_EQ(p.Edit("edtExportAuBuStatementFolder").Text(), QStringLiteral("D:\\Out"));
}

TEST(ExchangePropPage, KeysTheServerDoesNotHoldShowAsEmptyAndAreSavedEmpty) {
  ExchangePage p;
  EXPECT_EQ(p.Shown(), QStringList(std::size(kUserProps), QString())) << "the form's state until the properties arrive";
  TStringValueList full;
  for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i) full.SetValue(Key(i), QStringLiteral("C:\\v"));
  // Fills the edits first, so that the next list, which lacks the keys, has something to clear.
  p.page->SetUserProps(full);

  TStringValueList others;  // another page's keys, none of ours
  others.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("1"));
  others.SetValue(QStringLiteral("Exchange.SomethingElse"), QStringLiteral("C:\\other"));
  p.page->SetUserProps(others);
  EXPECT_EQ(p.Shown(), QStringList(std::size(kUserProps), QString()));
  const auto saved = p.SavedEntries();
  // Empty values are still sent under their keys; the count also keeps the loop from passing on an
  // empty list.
  ASSERT_EQ(saved.size(), std::size(kUserProps));
  for (const auto& [key, value] : saved) EXPECT_EQ(value, "") << key;

  // The server may spell a key in another letter case; it is still this page's key.
  TStringValueList respelt;
  respelt.SetValue(QStringLiteral("EXCHANGE.EXPORTZORFOLDER"), QStringLiteral("Z:\\"));
  respelt.SetValue(QStringLiteral("exchange.exportorder243nreportssite"), QStringLiteral("Сайт"));
  p.page->SetUserProps(respelt);
  EXPECT_EQ(p.Edit("edtExportZORFolder").Text(), QStringLiteral("Z:\\"));
  EXPECT_EQ(p.Site().Value().toString(), QStringLiteral("Сайт"));
}

TEST(ExchangePropPage, TheSiteIsChosenFromTheServersSiteReference) {
  // Order of declaration counts: locals are destroyed in reverse, so the page goes first, then the
  // chooser, the channel scope, the server and last its folder.
  QTemporaryDir folder;
  EmbeddedServer server(folder.path(), 3);
  ServerChannelScope scope(server);
  server.AddMessageSite({QStringLiteral("Портал ФК"), QStringLiteral("https://portal.example")});
  server.AddMessageSite({QStringLiteral("Резервный сайт"), QStringLiteral("https://reserve.example")});
  ChooserForTest chooser;
  ExchangePage p;
  TReferenceEdit& site = p.Site();
  EXPECT_EQ(site.RefName(), QStringLiteral("MSGSITE"));
  // ShowHint with ParentShowHint false means the hint is switched on for this edit itself,
  // whatever the parent has.
  EXPECT_TRUE(site.ShowHint());
  EXPECT_FALSE(site.ParentShowHint());
  p.page->SetUserProps(EntriesOf({{"Exchange.ExportOrder243nReportsSite", "прежний"}}));

  // Index 1 picks the second site added, counting from 0.
  chooser.choose = 1;
  QTest::mouseClick(site.LookupButtonWidget(), Qt::LeftButton);
  // The site is the last entry the page saves, so back() finds it; the saved text is the first
  // field given to AddMessageSite, not the second.
  EXPECT_EQ(p.SavedEntries().back(), std::make_pair(std::string(kUserProps[kSite].key), std::string("Резервный сайт")));

  chooser.choose.reset();
  QTest::mouseClick(site.LookupButtonWidget(), Qt::LeftButton);
  EXPECT_EQ(site.Value().toString(), QStringLiteral("Резервный сайт")) << "choosing nothing keeps the site";

  // A null QVariant stands for an edit without a choice and must be saved as "" rather than
  // dropped.
  site.SetValue(QVariant());
  EXPECT_EQ(p.SavedEntries().back(), std::make_pair(std::string(kUserProps[kSite].key), std::string()))
      << "an empty edit gives the empty string";
}

// ---------------------------------------------------------------------------------------------
// Layout, tab order and scrolling

TEST(ExchangePropPage, CaptionsPlacesAndTabOrder) {
  ExchangePage p;
  EXPECT_EQ(p.page->Constraints().MinHeight, 600);
  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  TScrollBox& box = p.Box();
  EXPECT_EQ(box.Parent(), p.page);
  EXPECT_EQ(box.Align(), alClient);
  EXPECT_EQ(box.BorderStyle(), bsNone);
  EXPECT_FALSE(box.AutoScroll());
  // With AutoScroll off the range is a fixed 900 and does not grow with the content; the lowest
  // edit ends at 856 + 24 = 880.
  EXPECT_EQ(box.VertScrollBar().Range(), 900);
  EXPECT_EQ(box.HorzScrollBar().Range(), 0);
  EXPECT_FALSE(box.HorzScrollBar().IsScrollBarVisible());

  EXPECT_EQ(p.Get<TLabel>("lblExchangeINI").Caption(),
            QStringLiteral("Настройки INI файлов (Наименование=Полное имя INI файла)"));
  EXPECT_FALSE(p.Memo().WordWrap());
  const TLineGroupBox& group = p.Get<TLineGroupBox>("GroupBox1");
  EXPECT_EQ(group.Caption(), QStringLiteral("Обмен с УФК"));
  EXPECT_EQ(p.Get<TCheckBox>("cbxImportLog").Caption(),
            QStringLiteral("показывать лог документов, созданных при импорте"));
  const std::tuple<const char*, int, const char*> inGroup[] = {
      {"lblExportFolder", 18, "Директория экспорта:"},
      {"lblImportFolder", 66, "Директория импорта:"},
      {"lblBackupFolder", 114, "Директория для резервного копирования:"},
  };
  // Row i here belongs to kStoreFolders[i], with the edit 16 pixels below the top of its label.
  for (std::size_t i = 0; i < std::size(inGroup); ++i) {
    const auto [name, top, caption] = inGroup[i];
    const TLabel& label = p.Get<TLabel>(name);
    const TEdit& edit = p.Edit(kStoreFolders[i].edit);
    EXPECT_EQ(label.Caption(), QString::fromUtf8(caption));
    EXPECT_EQ(label.Parent(), &group);
    EXPECT_EQ(edit.Parent(), &group);
    EXPECT_EQ(QPoint(label.Left(), label.Top()), QPoint(16, top)) << name;
    EXPECT_EQ(QPoint(edit.Left(), edit.Top()), QPoint(16, top + 16)) << kStoreFolders[i].edit;
  }

  // The canvas from the top, in canvas pixels whatever the scroll position.
  const std::tuple<const char*, const char*, int, int, const char*> rows[] = {
      {"Label2", "edtImportCreditFolder", 296, 312, "Директория импорта кредитовой выписки:"},
      {"Label3", "edtExportStatementsFolder", 342, 358, "Директория выгрузки выписки из лицевого счета по бюджету:"},
      {"lblExportAuBuStatementFolder", "edtExportAuBuStatementFolder", 388, 404, "Директория выгрузки выписок БУ/АУ:"},
      {"Label4", "edtExportDirectionsFolder", 433, 449, "Директория выгрузки реестра расходных обязательств:"},
      {"Label7", "edtExportUFKReportsFolder", 479, 495, "Директория выгрузки отчётов в Федеральное казначейство:"},
      {"lblExportZORFolder", "edtExportZORFolder", 525, 541, "Директория выгрузки ЗОР:"},
      {"lblExportAuBuRequestFolder", "edtExportAuBuRequestFolder", 571, 587, "Директория выгрузки заявок БУ/АУ:"},
      {"lblExportCONTRACTFolder", "edtExportCONTRACTFolder", 617, 633, "Директория выгрузки договоров:"},
      {"lblExportPaymentInfoFolder", "edtExportPaymentInfoFolder", 663, 679,
       "Директория выгрузки ЭД \"Сведение о платеже\":"},
      {"lblUnspentFundsDecodeFolder", "edtExportUnspentFundsDecodeFolder", 709, 725,
       "Директория выгрузки расшифровок сумм неиспользованных средств (КУ/БУ/АУ)"},
      {"lblExportOrder243nReportsFolder", "edtExportOrder243nReportsFolder", 753, 769,
       "Директория выгрузки отчетов по Приказу 243н:"},
      {"lblExportOrder243nReportsSite", "edtExportOrder243nReportsSite", 796, 813,
       "Сайт для выгрузки отчетов по Приказу 243н:"},
      {"lblExportMoneyTransferOrderFolder", "edtExportMoneyTransferOrderFolder", 840, 856,
       "Директория выгрузки ЭД «Распоряжение на зачисление средств на л/с»"},
  };
  const std::pair<const char*, int> aligned[] = {{"lblExchangeINI", 0}, {"memINIFiles", 16}, {"GroupBox1", 97}};
  // These three are stacked with alTop, each starting where the one before ends: 16 + 81 = 97, and
  // the group then reaches 97 + 166 = 263, above the check box at 270.
  for (auto [name, top] : aligned) {
    const TControl& c = p.Get<TControl>(name);
    EXPECT_EQ(c.Parent(), &box) << name;
    EXPECT_EQ(c.Align(), alTop) << name;
    EXPECT_EQ(c.Top(), top) << name;
    EXPECT_EQ(c.Width(), box.ClientWidth()) << name;
  }
  EXPECT_EQ(p.Memo().Height(), 81);
  EXPECT_EQ(group.Height(), 166);
  EXPECT_EQ(p.Get<TCheckBox>("cbxImportLog").BoundsRect().topLeft(), QPoint(16, 270));
  // Both tops are listed because the distance is not constant: the site's edit is 17 pixels below
  // its label, the others 16.
  for (auto [label, edit, labelTop, editTop, caption] : rows) {
    const TLabel& l = p.Get<TLabel>(label);
    const TWinControl& e = p.Get<TWinControl>(edit);
    EXPECT_EQ(l.Caption(), QString::fromUtf8(caption)) << label;
    EXPECT_EQ(l.Parent(), &box) << label;
    EXPECT_EQ(e.Parent(), &box) << edit;
    EXPECT_EQ(QPoint(l.Left(), l.Top()), QPoint(16, labelTop)) << label;
    EXPECT_EQ(QRect(e.Left(), e.Top(), e.Width(), e.Height()), QRect(16, editTop, 421, 24)) << edit;
  }

  // Tab leaves the visual order once: the statements of the institutions come after the transfers.
  const QStringList tabOrder{"memINIFiles",
                             "edtExportFolder",
                             "edtImportFolder",
                             "edtBackupFolder",
                             "cbxImportLog",
                             "edtImportCreditFolder",
                             "edtExportStatementsFolder",
                             "edtExportDirectionsFolder",
                             "edtExportUFKReportsFolder",
                             "edtExportZORFolder",
                             "edtExportAuBuRequestFolder",
                             "edtExportCONTRACTFolder",
                             "edtExportAuBuStatementFolder",
                             "edtExportPaymentInfoFolder",
                             "edtExportUnspentFundsDecodeFolder",
                             "edtExportOrder243nReportsFolder",
                             "edtExportOrder243nReportsSite",
                             "edtExportMoneyTransferOrderFolder"};
  QStringList visited;
  // Controls without a tab stop are skipped; the list then has to match in full, group edits
  // included.
  for (TWinControl* control : p.form->TabOrderList())
    if (control->TabStop()) visited << control->Name();
  EXPECT_EQ(visited, tabOrder);
  // And the Tab key takes that road.
  QApplication::setActiveWindow(p.form->Widget());
  // Keyboard focus works only in an active window, so the test ends here if activation fails
  // instead of sending keys to nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(p.form->Widget()));
  p.Edit("edtExportCONTRACTFolder").SetFocus();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(p.Edit("edtExportAuBuStatementFolder").Focused());
  // The focus widget is asked for again, since the first Tab has moved it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(p.Edit("edtExportPaymentInfoFolder").Focused());
}

TEST(ExchangePropPage, OpensScrolledDownBy300AndStaysWithinTheRange) {
  ExchangePage p;
  TScrollBox& box = p.Box();
  ASSERT_EQ(box.ClientHeight(), 600);
  // 300 is also the end of the range: 900 of canvas minus 600 visible.
  EXPECT_EQ(box.VertScrollBar().Position(), 300);
  EXPECT_TRUE(box.VertScrollBar().IsScrollBarVisible());
  // What a person sees: the memo, the group and the import log box lie above the visible part.
  QWidget* viewport = box.ClientWidget()->parentWidget();
  // Maps to viewport coordinates, so the scroll position counts; Left and Top would not show it.
  const auto onViewport = [viewport](const TControl& c) {
    return QRect(c.Widget()->mapTo(viewport, QPoint(0, 0)), c.Widget()->size());
  };
  for (const char* name : {"lblExchangeINI", "memINIFiles", "GroupBox1", "cbxImportLog"})
    EXPECT_LE(onViewport(p.Get<TControl>(name)).bottom(), 0) << name;
  // The edit's top is 312 on the canvas, less 300 scrolled away.
  EXPECT_EQ(onViewport(p.Edit("edtImportCreditFolder")).top(), 12);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge at 856 +
  // 24 = 880.
  EXPECT_EQ(onViewport(p.Edit("edtExportMoneyTransferOrderFolder")).bottom() + 1, 880 - 300);
  Render(p.form->Widget(), "ExchangeProp");

  box.VertScrollBar().SetPosition(0);
  EXPECT_EQ(onViewport(p.Memo()).top(), 16);
  Render(p.form->Widget(), "ExchangeProp_Top");
  box.VertScrollBar().SetPosition(5000);
  EXPECT_EQ(box.VertScrollBar().Position(), 300) << "the range ends with the canvas";

  // Taller than 600, the position comes down to 900 minus the visible height; from 900 on, no bar.
  const std::pair<int, int> heights[] = {{700, 200}, {850, 50}, {900, 0}, {1000, 0}};
  for (auto [height, position] : heights) {
    // A new page each time, so that every height starts from the same opening position of 300.
    ExchangePage tall;
    tall.form->SetClientHeight(height);
    // The page is resized along with the form, and the box, aligned alClient, fills whatever
    // height the page gets.
    tall.page->SetHeight(height);
    EXPECT_EQ(tall.Box().ClientHeight(), height);
    EXPECT_EQ(tall.Box().VertScrollBar().Position(), position) << height;
    EXPECT_EQ(tall.Box().VertScrollBar().IsScrollBarVisible(), height < 900) << height;
  }
}

TEST(ExchangePropPage, NothingOverlapsAndTheEditsStretchWithThePage) {
  ExchangePage p;
  TScrollBox& box = p.Box();
  EXPECT_EQ(box.BoundsRect(), QRect(0, 0, p.page->Width(), p.page->Height())) << "the box fills the page";
  ExpectTidyLayout(box);
  const int widened = 200;
  // Widths are taken before the resize, from both the scroll box and the group, as the check works
  // on differences.
  std::vector<std::pair<const TControl*, int>> widths;
  for (int i = 0; i < box.ControlCount(); ++i) widths.emplace_back(box.Controls(i), box.Controls(i)->Width());
  const TLineGroupBox& group = p.Get<TLineGroupBox>("GroupBox1");
  for (int i = 0; i < group.ControlCount(); ++i) widths.emplace_back(group.Controls(i), group.Controls(i)->Width());

  // The growth of 200 assumes that form and page start 600 wide.
  p.form->SetClientWidth(600 + widened);
  p.page->SetWidth(600 + widened);
  for (auto [control, width] : widths) {
    // Single-line edits follow the right edge, and alTop controls, the memo and the group among
    // them, take the width of the box; the other labels and the check box keep theirs.
    const bool stretches = dynamic_cast<const TEdit*>(control) || dynamic_cast<const TReferenceEdit*>(control) ||
                           control->Align() == alTop;
    EXPECT_EQ(control->Width(), width + (stretches ? widened : 0)) << control->Name().toStdString();
  }
  EXPECT_FALSE(box.HorzScrollBar().IsScrollBarVisible());
  ExpectTidyLayout(box);

  // Filled with long values, as a user would have it.
  Pelk2ClientParams().SetExchangeINIFiles(EntriesOf({{"Платежи", "C:\\ini\\pay.ini"}, {"Архив", "D:\\ini\\arc.ini"}}));
  Pelk2ClientParams().SetUFKExportFolder(QStringLiteral("\\\\server\\Обмен\\УФК\\Экспорт\\"));
  p.page->LoadProps();
  TStringValueList loaded;
  for (int i = 0; i < static_cast<int>(std::size(kUserProps)); ++i)
    loaded.SetValue(Key(i), QStringLiteral("D:\\Выгрузка\\") + QString::number(i));
  p.page->SetUserProps(loaded);
  box.VertScrollBar().SetPosition(0);
  Render(p.form->Widget(), "ExchangeProp_FilledTop");
  // 900 lies beyond the end, so the position stops at 300 as in the scrolling test.
  box.VertScrollBar().SetPosition(900);
  Render(p.form->Widget(), "ExchangeProp_FilledBottom");
}
