#pragma once
// What the tests of the settings pages share: a page created from its description on a shown form,
// as the dialog hosts it, over stores that live for one test; driving it as the dialog does (the
// names it asks for, the opening, OK) and reading what it saved; finding its controls by name; and
// the layout faults a person would see at once.
#include <QImage>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/base/StringValueList.h"
#include "host/stores/ClientStores.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/sysutils/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

namespace client_pages {

// A control of the page by the name its description gives it, of the class the page expects.
template <class T>
T& Control(TComponent* page, const char* name) {
  auto* control = dynamic_cast<T*>(page->FindComponent(QString::fromLatin1(name)));
  if (!control) throw std::runtime_error(std::string("no control ") + name + " of the expected class");
  return *control;
}

// In-memory stores with their initial values, installed for as long as the test holds them. A page
// reaches nothing else of the session, so a page test installs no channel of its own: one that
// needs a server installs it around the page.
struct StoresForTest {
  explicit StoresForTest(int serverUpdateKind = 0) : stores{{}, TUpdaterParams(serverUpdateKind), {}} {}
  TClientStores stores;
  ClientStoresScope scope{stores};
};

// The page on a shown form at the page's design size.
template <class TPage>
struct PageOnForm {
  TOwned<TForm> form;
  TPage* page = nullptr;

  PageOnForm() {
    SetFormScale(1.0);
    form.reset(new TForm(nullptr));
    page = CreateComponent<TPage>(form.get());
    page->SetParent(form.get());
    form->SetClientWidth(page->Width());
    form->SetClientHeight(page->Height());
    page->SetVisible(true);
    form->Show();
  }
  // A page of a derived class, seen as its base (a table of page variants).
  template <class TDerived>
  explicit PageOnForm(PageOnForm<TDerived>&& shown) : form(std::move(shown.form)), page(shown.page) {}

  template <class T>
  T& Get(const char* name) const {
    return Control<T>(page, name);
  }

  // The names the dialog asks the server for once the page has added its own to `asked`.
  TStrings Names(TStrings asked = {}) const {
    page->GetUserPropNames(asked);
    return asked;
  }
  // The dialog's opening: client parameters, then the user properties, then the page appears.
  void Open(const TStringValueList& loaded) const {
    page->LoadProps();
    page->SetUserProps(loaded);
    page->AfterShow();
  }
  // What the page hands to the server, in the order it put it there.
  TStringValueList Saved() const {
    TStringValueList values;
    page->GetUserProps(values);
    return values;
  }
  // OK: client parameters, then what goes to the server.
  TStringValueList Ok() const {
    page->SaveProps();
    return Saved();
  }
  // The value of the one key the page keeps on the server, checked to be all it saves.
  QString SavedAlone(const QString& key) const {
    const TStringValueList values = Saved();
    EXPECT_EQ(values.Count(), 1);
    return values.Value(key);
  }
  // What the page saves, checked to be exactly these keys in this order.
  TStringValueList SavedExactly(const QStringList& keys) const {
    const TStringValueList values = Saved();
    QStringList names;
    for (int i = 0; i < values.Count(); ++i) names << values.Names(i);
    EXPECT_EQ(names, keys);
    return values;
  }
};

// A click where a person clicks a check box or radio button: on its indicator, at the left.
void ClickIndicator(const TButtonControl& button);

// Typing as a keyboard does, one key per character, a line break as Enter; QTest's own typing
// knows only ASCII.
void Type(QWidget* widget, const QString& text);
// The edit's text replaced as a person does it: select all, delete, type.
void Retype(QLineEdit* edit, const QString& text);

// The user's choice in a reference lookup's list (none: the list is closed), for as long as the
// test holds it.
struct ChooserForTest {
  ChooserForTest();
  ~ChooserForTest();
  ChooserForTest(const ChooserForTest&) = delete;
  ChooserForTest& operator=(const ChooserForTest&) = delete;
  std::optional<int> choose;
  std::vector<QString> askedFor;  // the reference each lookup offered
  TReferenceEdit::TChooser previous;
};

// Where a control lies on the page, whatever parents lie between.
QRect RectOnPage(const TControl& control, const TControl& page);

// The width the control's text needs as drawn now: indicator and margins included for buttons,
// caption and the start of its line for line group boxes.
int NeededWidth(const TControl& control);

// No visible control leaves its container, no two visible siblings overlap, every caption fits; the
// same inside every container below. A scroll box's children lie on its scrolled area rather than in
// its viewport, so that area is what they must not leave.
void ExpectTidyLayout(const TWinControl& container);

// With USERPROP_PAGE_SHOTS set to a folder, the rendering is kept there for a person to look at.
QImage Render(QWidget* widget, const char* name);

}  // namespace client_pages
