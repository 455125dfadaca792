// Where a control's accessible name comes from: the label bound to it, its own caption where it
// shows none, or its line group box; and that the name follows those captions when they change.
#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "host/ui/LineGroupBox.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The label of the grouped edit comes after the group and binds across it, so that the order in
// which the description names things cannot decide.
const char* const kNamesForm = R"(object frmNames: TForm
  ClientWidth = 400
  ClientHeight = 300
  object gbFolders: TLineGroupBox
    Left = 8
    Top = 8
    Width = 380
    Height = 200
    Caption = 'Папки обмена'
    object edtUngrouped: TEdit
      Left = 8
      Top = 20
    end
    object edtLabelled: TEdit
      Left = 8
      Top = 50
    end
    object cmbKind: TComboBox
      Left = 8
      Top = 80
      Style = csDropDownList
      Items.Strings = (
        'Первый'
        'Второй')
      ItemIndex = 1
    end
    object chkKeep: TCheckBox
      Left = 8
      Top = 110
      Caption = 'Хранить &копию'
    end
    object edtLookup: TReferenceEdit
      Left = 8
      Top = 140
    end
  end
  object lblLabelled: TLabel
    Left = 8
    Top = 220
    Caption = '&Папка'#13#10'импорта:'
    FocusControl = edtLabelled
  end
  object lblKind: TLabel
    Left = 8
    Top = 240
    Caption = 'Вид выгрузки'
    FocusControl = cmbKind
  end
  object lblLookup: TLabel
    Left = 8
    Top = 260
    Caption = 'Сайт'
    FocusControl = edtLookup
  end
  object tvSections: TClientTreeView
    Left = 200
    Top = 220
    Caption = 'Разделы'
  end
end
)";

struct NamesForm {
  TOwned<TForm> form{new TForm(nullptr)};
  NamesForm() {
    SetFormScale(1.0);
    ReadComponentFromText(form.get(), kNamesForm, QStringLiteral("TNAMESFORM"));
  }
  template <class T>
  T* Find(const char* name) const {
    return static_cast<T*>(form->FindComponent(QString::fromLatin1(name)));
  }
  QAccessibleInterface* Accessible(const char* name) const {
    return QAccessible::queryAccessibleInterface(Find<TControl>(name)->Widget());
  }
  QString NameOf(const char* name) const { return Accessible(name)->text(QAccessible::Name); }
};

}  // namespace

TEST(ScreenReaderNames, ComeFromTheLabelTheOwnCaptionOrTheGroup) {
  NamesForm f;
  const std::pair<const char*, const char*> cases[] = {
      {"edtUngrouped", "Папки обмена"},
      {"edtLabelled", "Папка импорта:"},
      {"cmbKind", "Вид выгрузки"},
      {"chkKeep", "Хранить копию"},
      {"edtLookup", "Сайт"},
      {"tvSections", "Разделы"},
      {"gbFolders", "Папки обмена"},
  };
  for (auto [control, name] : cases) EXPECT_EQ(f.NameOf(control), QString::fromUtf8(name)) << control;
  EXPECT_EQ(f.Accessible("gbFolders")->role(), QAccessible::Grouping);
  // A combo box says its entry as its value, never as its name.
  EXPECT_EQ(f.Accessible("cmbKind")->text(QAccessible::Value), QStringLiteral("Второй"));
}

TEST(ScreenReaderNames, EveryPartOfALookupEditSpeaksForIt) {
  NamesForm f;
  QWidget* lookup = f.Find<TControl>("edtLookup")->Widget();
  int parts = 0;
  for (QWidget* part : lookup->findChildren<QWidget*>()) {
    if (!qobject_cast<QLineEdit*>(part) && !qobject_cast<QAbstractButton*>(part)) continue;
    ++parts;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(part)->text(QAccessible::Name), QStringLiteral("Сайт"));
  }
  EXPECT_GE(parts, 2);
}

TEST(ScreenReaderNames, FollowCaptionsAndBindingsChangedLater) {
  NamesForm f;
  auto* label = f.Find<TLabel>("lblLabelled");
  label->SetCaption(QStringLiteral("Папка экспорта:"));
  EXPECT_EQ(f.NameOf("edtLabelled"), QStringLiteral("Папка экспорта:"));
  // Bound elsewhere, the label leaves its old control to the group.
  label->SetFocusControl(f.Find<TWinControl>("edtUngrouped"));
  EXPECT_EQ(f.NameOf("edtUngrouped"), QStringLiteral("Папка экспорта:"));
  EXPECT_EQ(f.NameOf("edtLabelled"), QStringLiteral("Папки обмена"));
  f.Find<TLineGroupBox>("gbFolders")->SetCaption(QStringLiteral("Каталоги"));
  EXPECT_EQ(f.NameOf("gbFolders"), QStringLiteral("Каталоги"));
  EXPECT_EQ(f.NameOf("edtLabelled"), QStringLiteral("Каталоги"));
  EXPECT_EQ(f.NameOf("edtUngrouped"), QStringLiteral("Папка экспорта:"));
  // A check box's caption is its name as it changes.
  f.Find<TCheckBox>("chkKeep")->SetCaption(QStringLiteral("Удалять"));
  EXPECT_EQ(f.NameOf("chkKeep"), QStringLiteral("Удалять"));
}
