// «Значения по умолчанию»: the shown page back to a new user's first opening, stored only by OK.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/UserPropPages.h"
#include "host/stores/ClientIni.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/PageHarness.h"

namespace {

// The environment is declared before the dialog, so it is built first and destroyed last: the
// dialog opens against the channel and stores set up in it and is gone before they are.
struct DefaultsDialog {
  DialogEnvironment env;
  TOwned<Tfrm_Pelk2UserProp> dialog;

  // Access mode and stored values go in before CreateDialog, so the opening already reads them. An
  // empty `stored` leaves the stores at their initial values.
  explicit DefaultsDialog(int accessMode = 0, const std::function<void(TClientStores&)>& stored = {}) {
    env.channel.accessMode = accessMode;
    if (stored) stored(env.stores);
    dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    QApplication::setActiveWindow(dialog->Widget());
  }
  TButton& Button() const { return client_pages::Control<TButton>(dialog.get(), "btn_Defaults"); }
  // Tests also use this index for Pages(), so node and page numbers have to agree.
  void Select(int node) const { dialog->PageTree()->SetSelected(dialog->PageTree()->Items().Item(node)); }
  void ClickDefaults() const { QTest::mouseClick(Button().PushButtonWidget(), Qt::LeftButton); }
  void Ok() const { QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9); }
  // Gives the request's text only when exactly one was sent. Otherwise the count comes back, such
  // as «2 save requests», and a failed comparison prints it.
  QString SaveRequest() const {
    const QStringList saves = env.channel.RequestsWith(QStringLiteral("save"));
    return saves.size() == 1 ? saves.first() : QStringLiteral("%1 save requests").arg(saves.size());
  }
};

// Every control of the page that holds a value, changed as a user could change it.
void ChangeEveryValue(TComponent& page) {
  // The first cast that fits decides, and a component that fits none is left alone. New values are
  // derived from the current ones where possible: a number moves by 7, and a combo box takes the
  // next entry and wraps, so entry 2 of three becomes (2 + 1) % 3 = 0.
  for (int i = 0; i < page.ComponentCount(); ++i) {
    TComponent* c = page.Components(i);
    if (auto* check = dynamic_cast<TCheckBox*>(c))
      check->SetChecked(!check->Checked());
    else if (auto* radio = dynamic_cast<TRadioButton*>(c); radio && !radio->Checked())
      radio->SetChecked(true);
    else if (auto* edit = dynamic_cast<TEdit*>(c))
      edit->SetText(edit->Text() + QStringLiteral("changed"));
    else if (auto* memo = dynamic_cast<TMemo*>(c))
      memo->SetText(QStringLiteral("Другой=/srv/other.ini"));
    else if (auto* combo = dynamic_cast<TComboBox*>(c))
      combo->SetItemIndex((combo->ItemIndex() + 1) % combo->Items().Count());
    else if (auto* colors = dynamic_cast<TColorBox*>(c))
      colors->SetSelected(0x00123456);
    else if (auto* number = dynamic_cast<TNumberEdit*>(c))
      number->SetValue(number->Value() + 7);
    else if (auto* reference = dynamic_cast<TReferenceEdit*>(c))
      reference->SetValue(QStringLiteral("changed"));
  }
}

}  // namespace

TEST(PageDefaults, EveryPageComesBackAsAtANewUsersFirstOpening) {
  // What a new user's OK stores: the stores' initial values and the pages' own on the server.
  QString firstOpening;
  {
    // The block ends this dialog and its environment before the second one is created; only the
    // request text outlives it.
    DefaultsDialog fresh;
    fresh.Ok();
    firstOpening = fresh.SaveRequest();
  }
  DefaultsDialog d;
  // Every page is changed before the first reset, so no later change can hide what a reset did.
  // The resets then go page by page, because the button acts on the shown page alone.
  for (int i = 0; i < d.dialog->PageCount(); ++i) ChangeEveryValue(*d.dialog->Pages(i));
  for (int i = 0; i < d.dialog->PageCount(); ++i) {
    d.Select(i);
    // A group node has no settings of its own, and its button is disabled.
    if (d.Button().Enabled()) d.ClickDefaults();
  }
  EXPECT_TRUE(ClientIniValues(d.env.stores) == ClientIniValues(TClientStores())) << "nothing stored before OK";
  d.Ok();
  EXPECT_FALSE(d.dialog->Showing());
  EXPECT_TRUE(ClientIniValues(d.env.stores) == ClientIniValues(TClientStores()));
  // The stores' comparison covers the client parameters, this one what goes to the server.
  EXPECT_EQ(d.SaveRequest(), firstOpening);
}

TEST(PageDefaults, OnlyTheShownPageChangesAndCancelKeepsTheStores) {
  // Both flags are stored as false, the opposite of their defaults, so a reset shows as a box
  // becoming checked.
  DefaultsDialog d(0, [](TClientStores& stores) {
    stores.clientParams.SetGridShowToolTips(false);
    stores.clientParams.SetDocumentLog(false);
  });
  auto& tips = client_pages::Control<TCheckBox>(d.dialog->Pages(0), "cbGridShowToolTips");
  auto& log = client_pages::Control<TCheckBox>(PageOfClass(*d.dialog, "Tfr_Pelk2DocProp"), "chk_DocumentLog");
  // If the stored false had not reached the box, finding it checked after the click would prove
  // nothing.
  ASSERT_FALSE(tips.Checked());
  d.Select(0);
  d.ClickDefaults();
  EXPECT_TRUE(tips.Checked());
  EXPECT_FALSE(log.Checked()) << "another page";
  // Moving through the tree keeps the defaults as any edit.
  d.Select(1);
  d.Select(0);
  EXPECT_TRUE(tips.Checked());
  QTest::keyClick(d.dialog->PageTree()->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(d.dialog->Showing());
  // The box was checked when Esc came, yet the store still holds the false it was given.
  EXPECT_FALSE(d.env.stores.clientParams.GetGridShowToolTips());
  EXPECT_TRUE(d.env.channel.RequestsWith(QStringLiteral("save")).isEmpty());
}

TEST(PageDefaults, TheButtonIsForAPageWithSettingsWhenTheUserMayChangeThem) {
  {
    DefaultsDialog d;
    EXPECT_EQ(d.Button().Caption(), QStringLiteral("Значения по умолчанию"));
    EXPECT_EQ(d.Button().PushButtonWidget()->toolTip(),
              QStringLiteral("Вернуть значения по умолчанию на этой странице"));
    d.Select(PageIndex(ExtendedEditionPages(), QStringLiteral("Tfr_FKTransferProp")));  // a group, nothing of its own
    EXPECT_FALSE(d.Button().PushButtonWidget()->isEnabled());
    d.Select(PageIndex(ExtendedEditionPages(), QStringLiteral("Tfr_FKTransferPropZR")));
    EXPECT_TRUE(d.Button().PushButtonWidget()->isEnabled());
    // The interface page keeps its own button for the grid lines' colour.
    d.Select(0);
    auto& lines = client_pages::Control<TColorBox>(d.dialog->Pages(0), "clbGridLinesColor");
    lines.SetSelected(0x00123456);
    // This button resets one colour, from 0x00123456 to clDefault, without the page-wide button
    // being touched.
    QTest::mouseClick(client_pages::Control<TButton>(d.dialog->Pages(0), "btnGridLinesColor_Reset").PushButtonWidget(),
                      Qt::LeftButton);
    EXPECT_EQ(lines.Selected(), clDefault);
  }
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    DefaultsDialog d(mode);
    // The ZR page has its button enabled in mode 0 above, so here it is the mode that disables it.
    for (int node : {0, PageIndex(ExtendedEditionPages(), QStringLiteral("Tfr_ExchangeProp")),
                     PageIndex(ExtendedEditionPages(), QStringLiteral("Tfr_FKTransferPropZR"))}) {
      d.Select(node);
      EXPECT_FALSE(d.Button().PushButtonWidget()->isEnabled()) << node;
    }
  }
}
