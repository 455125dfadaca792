/*
 * Stands in for the server and the pages in dialog tests, and works the dialog's controls as a
 * person would. The channel keeps each request and answers it from texts the test sets; the
 * scripted pages write their calls into one log and can throw at a chosen call. Scripts and log
 * are shared by the whole process, so a test makes a DialogEnvironment first, which empties them,
 * then fills in the scripts, and only then creates a dialog, whose CreatePages reads them. The
 * remaining functions change a bound control through its widget and press OK, checking that
 * nothing was reported.
 */
#include "DialogFixture.h"

#include <QCursor>
#include <QGuiApplication>

#include "host/server/ServerProtocol.h"
#include "host/stores/StoreError.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/RecordingChannel.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "host/ui/ClientTreeView.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/PageHarness.h"

// The request is recorded before anything can throw, so a refused request is found in `requests`
// as well.
QString DialogChannel::AnswerText(const QString& request) {
  requests.append(WithoutSaveId(request));
  XmlDocument document;
  document.LoadXML(request);
  const QString action = document.DocumentElement().GetAttribute(QStringLiteral("action"));
  // Noted while the save is under way, since the cursor may be restored once the call returns.
  // With no override cursor the result is false, and a later save overwrites it.
  if (action == u"save")
    waitCursorAtSave =
        QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
  if (action == failOn) throw EServerError(QStringLiteral("The server refused the %1 request").arg(action));
  if (action == u"access") return QStringLiteral("<RESULT ACCESS_MODE=\"%1\"/>").arg(accessMode);
  if (action == u"load") return loadAnswer;
  if (action == u"list") return listAnswer;
  if (action == u"save") return saveAnswer;
  return QStringLiteral("<RESULT/>");
}

// Searches the text instead of parsing it, so the attribute must be written exactly as
// action="save", with double quotes.
QStringList DialogChannel::RequestsWith(const QString& action) const {
  QStringList found;
  for (const QString& request : requests)
    if (request.contains(QStringLiteral("action=\"%1\"").arg(action))) found.append(request);
  return found;
}

// Counts the call over all pages, as entries end in a dot and the call's name. The dot keeps
// longer names out: Count("Props") does not count an entry ending in ".LoadProps".
int CallLog::Count(const QString& call) const {
  int count = 0;
  for (const QString& c : calls)
    if (c.endsWith(u'.' + call)) ++count;
  return count;
}

// Must run before the first recorded call, because Record uses `log_` unchecked. Both CreatePages
// do it before they add the page to the dialog.
void TRecordingPage::Setup(CallLog& log, const PageScript& script) {
  log_ = &log;
  script_ = script;
  TSizeConstraints constraints;
  constraints.MinWidth = script.minWidth;
  constraints.MinHeight = script.minHeight;
  SetConstraints(constraints);
}

// Logs first and throws afterwards, so the failing call is counted too.
void TRecordingPage::Record(const char* call) {
  log_->Add(script_.name, call);
  if (script_.failIn == QLatin1String(call))
    throw EStoreError(QStringLiteral("%1 failed in %2").arg(script_.name, QLatin1String(call)));
}

void TRecordingPage::LoadProps() { Record("LoadProps"); }
void TRecordingPage::SaveProps() { Record("SaveProps"); }

// A failure scripted here comes before the page's keys are added, so the list holds none of them.
void TRecordingPage::GetUserPropNames(TStrings& names) {
  TStdUserPropFrame::GetUserPropNames(names);
  Record("GetUserPropNames");
  for (const QString& key : script_.keys) names.Add(key);
}

// Values build up in layers: the base class's, then those received if the page shows them, then
// the scripted pairs, which win for the same key. A pair is split at its first equals sign:
// "a=b=c" gives key "a" and value "b=c".
void TRecordingPage::GetUserProps(TStringValueList& values) {
  TStdUserPropFrame::GetUserProps(values);
  Record("GetUserProps");
  if (script_.shows)
    for (const QString& key : script_.keys) values.SetValue(key, received.Value(key));
  for (const QString& pair : script_.gives) values.SetValue(pair.section(u'=', 0, 0), pair.section(u'=', 1));
}

void TRecordingPage::SetUserProps(const TStringValueList& values) {
  TStdUserPropFrame::SetUserProps(values);
  Record("SetUserProps");
  // Assigned after Record, so a scripted failure leaves the values received earlier.
  received = values;
}

void TRecordingPage::AfterShow() {
  TStdUserPropFrame::AfterShow();
  // Raised before Record, so a call that fails on purpose still counts.
  ++afterShowCount;
  Record("AfterShow");
}

IMPLEMENT_EMPTY_CLASS_INFO(TRecordingPage, TStdUserPropFrame)

std::vector<PageScript>& NextPageScripts() {
  // One list for the process, made on first use. It outlives each test, which is why
  // DialogEnvironment clears it.
  static std::vector<PageScript> scripts;
  return scripts;
}

CallLog& NextCallLog() {
  static CallLog log;
  return log;
}

void TTestDialog::CreatePages() {
  for (const PageScript& script : NextPageScripts()) {
    auto* page = CreatePage<TRecordingPage>();
    page->SetName(script.name);
    page->Setup(NextCallLog(), script);
    AddPage(page, script.caption.isEmpty() ? script.name : script.caption);
  }
}

IMPLEMENT_EMPTY_CLASS_INFO(TTestDialog, Tfrm_UserProp)

void TTestExtendedDialog::CreatePages() {
  // A script's `parent` is the index of an earlier script, and a negative one means the top level:
  // with parent 0 the page goes under the first node. An index not yet created makes at() throw.
  std::vector<TTreeNode*> nodes;
  for (const PageScript& script : NextPageScripts()) {
    auto* page = CreatePage<TRecordingPage>();
    page->SetName(script.name);
    page->Setup(NextCallLog(), script);
    TTreeNode* parent = script.parent >= 0 ? nodes.at(static_cast<std::size_t>(script.parent)) : nullptr;
    nodes.push_back(AddPageUnder(page, parent, script.caption.isEmpty() ? script.name : script.caption));
  }
}

IMPLEMENT_EMPTY_CLASS_INFO(TTestExtendedDialog, Tfrm_Pelk2UserProp)

DialogEnvironment::DialogEnvironment() {
  SetFormScale(1.0);
  NextCallLog().calls.clear();
  NextPageScripts().clear();
}

// Shows the page of the binding, then changes its first control as a person would; false when the
// control does not take input now.
bool ChangeThroughTheWidget(Tfrm_UserProp& dialog, TStdUserPropFrame& page, const TBinding& binding) {
  // Relies on the tree's items having the same order as the pages, so that one index serves both.
  for (int i = 0; i < dialog.PageCount(); ++i)
    if (dialog.Pages(i) == &page) dialog.PageTree()->SetSelected(dialog.PageTree()->Items().Item(i));
  TControl* control = binding.Controls().front();
  if (dynamic_cast<TRadioButton*>(control)) {
    // Clicks the first button that is enabled and not yet chosen; clicking the chosen one would
    // change nothing.
    for (TControl* each : binding.Controls()) {
      auto* button = static_cast<TRadioButton*>(each);
      if (!button->Checked() && button->Enabled()) {
        client_pages::ClickIndicator(*button);
        return true;
      }
    }
    return false;
  }
  if (!control->Enabled()) return false;
  if (auto* box = dynamic_cast<TCheckBox*>(control)) {
    client_pages::ClickIndicator(*box);
  } else if (auto* colors = dynamic_cast<TColorBox*>(control)) {
    // Read through the control: a box shown closed holds only the entry it shows until it is reached.
    auto* combo = static_cast<QComboBox*>(colors->Widget());
    combo->setFocus();
    // Goes to the next entry, or back from the last one: with 3 entries and index 2, 3 < 3 is
    // false and Up selects index 1.
    QTest::keyClick(combo, colors->ItemIndex() + 1 < colors->Count() ? Qt::Key_Down : Qt::Key_Up);
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    combo->ComboBoxWidget()->setFocus();
    QTest::keyClick(combo->ComboBoxWidget(),
                    combo->ItemIndex() + 1 < combo->ComboBoxWidget()->count() ? Qt::Key_Down : Qt::Key_Up);
  } else if (auto* number = dynamic_cast<TNumberEdit*>(control)) {
    const int value = number->Value();
    // Steps down only at the maximum: with a maximum of 100, 100 becomes 99 and 40 becomes 41.
    // Without a maximum it adds one.
    const int changed = number->MaxValue() && value >= *number->MaxValue() ? value - 1 : value + 1;
    client_pages::Retype(number->LineEditWidget(), QString::number(changed));
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
    // Appends to the present text, so the value surely differs, and brings Cyrillic letters and a
    // backslash into what is stored.
    client_pages::Retype(edit->LineEditWidget(), edit->Text() + QStringLiteral("Изменено\\"));
  } else if (auto* reference = dynamic_cast<TReferenceEdit*>(control)) {
    client_pages::Retype(reference->LineEditWidget(), reference->Text() + QStringLiteral("7E57"));
  } else if (auto* memo = dynamic_cast<TMemo*>(control)) {
    memo->PlainTextEditWidget()->setFocus();
    memo->PlainTextEditWidget()->moveCursor(QTextCursor::End);
    client_pages::Type(memo->PlainTextEditWidget(), QStringLiteral("\nдобавлено=C:\\Обмен\\добавлено.ini"));
  } else {
    // A kind of control not handled above fails the test instead of passing unchanged.
    ADD_FAILURE() << "no way to change a " << control->ClassName().toStdString() << " in this test";
    return false;
  }
  return true;
}

// For a control that is disabled until some check box of its page is switched. Each other check
// box is clicked in turn and the change tried again. A box that did not help is clicked back,
// while the one that did stays switched.
bool ChangeAsTheUserCan(Tfrm_UserProp& dialog, TStdUserPropFrame& page, const TBinding& binding) {
  const QString before = binding.Text();
  if (ChangeThroughTheWidget(dialog, page, binding)) return true;
  for (const auto& other : page.Bindings().All()) {
    if (other.get() == &binding || !dynamic_cast<TCheckBox*>(other->Controls().front())) continue;
    ChangeThroughTheWidget(dialog, page, *other);
    if (ChangeThroughTheWidget(dialog, page, binding)) return true;
    ChangeThroughTheWidget(dialog, page, *other);
  }
  // The last resort, for a check box that no other box enables: it is set from code, and success
  // means that the binding's text really changed. An enabled box, or another kind of control,
  // gives false here.
  auto* box = dynamic_cast<TCheckBox*>(binding.Controls().front());
  if (!box || box->Enabled()) return false;
  box->SetChecked(!box->Checked());
  return binding.Text() != before;
}

// Collects exceptions that the dialog would report to the user, so that a failed save shows up in
// the test with its message.
void PressOk(Tfrm_UserProp& dialog) {
  QStringList reported;
  const TExceptionHandler previous =
      SetApplicationExceptionHandler([&](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
  QTest::keyClick(dialog.PageTree()->Widget(), Qt::Key_F9);
  // Put back before returning, because the temporary handler refers to the local list.
  SetApplicationExceptionHandler(previous);
  EXPECT_EQ(reported, QStringList());
  EXPECT_FALSE(dialog.Showing());
}
