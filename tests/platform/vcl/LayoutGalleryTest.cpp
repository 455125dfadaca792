// One description holding a panel, a bevel, a splitter, a scroll box, a colour box and a tree view,
// read as a form is read and checked property by property.
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ScrollBox.h"

namespace {

// Receives what kGallery describes. The reader finds the fields and handlers through the names
// registered in the class info below, so an object called tv lands in the field tv, and OnChange =
// TreeChange binds the method of that name.
class TGalleryForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  using TForm::TForm;
  TTreeView* tv = nullptr;
  TSplitter* spl = nullptr;
  TPanel* pnl = nullptr;
  TBevel* bvl = nullptr;
  TScrollBox* sbx = nullptr;
  TColorBox* clb = nullptr;
  // Keeps the node of each call, so one comparison shows both how often the handler ran and what
  // it was given.
  std::vector<TTreeNode*> treeChanges;
  int colorChanges = 0;
  void TreeChange(TObject*, TTreeNode* node) { treeChanges.push_back(node); }
  void ColorChange(TObject*) { ++colorChanges; }
};

BEGIN_CLASS_INFO(TGalleryForm, TForm)
CLASS_FIELD(tv)
CLASS_FIELD(spl)
CLASS_FIELD(pnl)
CLASS_FIELD(bvl)
CLASS_FIELD(sbx)
CLASS_FIELD(clb)
CLASS_HANDLER(TreeChange)
CLASS_HANDLER(ColorChange)
END_CLASS_INFO()

const char* const kGallery = R"(object frmGallery: TGalleryForm
  ClientWidth = 400
  ClientHeight = 300
  object tv: TTreeView
    Width = 120
    Align = alLeft
    DragMode = dmManual
    HideSelection = False
    Indent = 23
    ReadOnly = True
    RightClickSelect = True
    TabOrder = 0
    OnChange = TreeChange
  end
  object spl: TSplitter
    Left = 120
    Width = 4
    MinSize = 40
  end
  object pnl: TPanel
    Height = 45
    Align = alBottom
    BevelOuter = bvNone
    BevelInner = bvLowered
    BevelWidth = 2
    BorderStyle = bsSingle
    Caption = 'Итог'
    ParentColor = True
    object bvl: TBevel
      Left = 8
      Top = 2
      Width = 200
      Height = 4
      Anchors = [akLeft, akTop, akRight]
      Shape = bsTopLine
      Style = bsRaised
    end
  end
  object sbx: TScrollBox
    VertScrollBar.Position = 50
    Align = alClient
    AutoScroll = False
    BorderStyle = bsNone
    BevelInner = bvNone
    BevelOuter = bvNone
    BevelKind = bkFlat
    VertScrollBar.Range = 600
    VertScrollBar.Tracking = True
    HorzScrollBar.Tracking = False
    object clb: TColorBox
      Left = 8
      Top = 8
      Width = 150
      Height = 22
      Style = [cbStandardColors, cbExtendedColors, cbSystemColors, cbCustomColor, cbPrettyNames]
      Selected = clBtnFace
      DefaultColorColor = clWhite
      NoneColorColor = clRed
      OnChange = ColorChange
    end
  end
end
)";

// Sets the scale before reading, so that the pixel numbers in the description and in the checks
// are the same whatever scale was in force before.
TOwned<TGalleryForm> ReadGallery() {
  SetFormScale(1.0);
  TOwned<TGalleryForm> form(new TGalleryForm(nullptr));
  ReadComponentFromText(form.get(), kGallery, QStringLiteral("TGALLERY"));
  return form;
}

}  // namespace

TEST(LayoutGallery, PlacesEveryControlAsDescribed) {
  auto form = ReadGallery();
  // The bottom panel takes its 45 pixels across the whole width, which leaves 300 - 45 = 255 for
  // the tree, the splitter and the box.
  EXPECT_EQ(form->tv->BoundsRect(), QRect(0, 0, 120, 255));
  EXPECT_EQ(form->spl->Align(), alLeft);  // a splitter's own default
  EXPECT_EQ(form->spl->BoundsRect(), QRect(120, 0, 4, 255));
  // What the tree and the splitter leave: it starts at 120 + 4 = 124 and is 400 - 124 = 276 wide.
  EXPECT_EQ(form->sbx->BoundsRect(), QRect(124, 0, 276, 255));
  EXPECT_EQ(form->pnl->BoundsRect(), QRect(0, 255, 400, 45));
  EXPECT_EQ(form->bvl->BoundsRect(), QRect(8, 2, 200, 4));
  EXPECT_EQ(form->bvl->Parent(), form->pnl);
  EXPECT_EQ(form->clb->Parent(), form->sbx);
  // In Qt terms the child sits on the widget that the box scrolls, not on the box's outer frame;
  // otherwise it would stay put while the box scrolls.
  EXPECT_EQ(form->clb->Widget()->parentWidget(), form->sbx->ClientWidget());
}

TEST(LayoutGallery, ReadsEveryPropertyOfEachClass) {
  auto form = ReadGallery();

  TPanel* pnl = form->pnl;
  EXPECT_EQ(pnl->BevelOuter(), bvNone);
  EXPECT_EQ(pnl->BevelInner(), bvLowered);
  EXPECT_EQ(pnl->BevelWidth(), 2);
  EXPECT_EQ(pnl->BorderStyle(), bsSingle);
  EXPECT_EQ(pnl->Caption(), QStringLiteral("Итог"));
  EXPECT_TRUE(pnl->ParentColor());
  EXPECT_EQ(static_cast<QFrame*>(pnl->Widget())->frameWidth(), 1);
  // One pixel of border and two of inner bevel make 3 on each side: 400 - 6 = 394 and 45 - 6 = 39.
  // The outer bevel is bvNone and takes nothing.
  EXPECT_EQ(pnl->AlignRect(), QRect(3, 3, 394, 39));  // the border line and the inner bevel

  EXPECT_EQ(form->bvl->Shape(), bsTopLine);
  EXPECT_EQ(form->bvl->Style(), bsRaised);
  EXPECT_EQ(form->bvl->Anchors(), akLeft | akTop | akRight);

  EXPECT_EQ(form->spl->MinSize(), 40);

  TScrollBox* sbx = form->sbx;
  EXPECT_FALSE(sbx->AutoScroll());
  EXPECT_EQ(sbx->BorderStyle(), bsNone);
  EXPECT_EQ(static_cast<QFrame*>(sbx->Widget())->frameWidth(), 0);
  EXPECT_EQ(sbx->BevelKind(), bkFlat);
  EXPECT_EQ(sbx->BevelOuter(), bvNone);
  EXPECT_EQ(sbx->VertScrollBar().Range(), 600);
  // With AutoScroll off the bar depends on the described range: 600 is more than the 255 pixels of
  // height.
  EXPECT_TRUE(sbx->VertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(sbx->VertScrollBar().Position(), 50);  // read before the range, kept until it was known
  EXPECT_TRUE(sbx->VertScrollBar().Tracking());
  EXPECT_FALSE(sbx->HorzScrollBar().Tracking());

  TColorBox* clb = form->clb;
  EXPECT_EQ(clb->Style(), cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor | cbPrettyNames);
  EXPECT_EQ(clb->Selected(), clBtnFace);
  // With cbPrettyNames in the style the item carries a readable name instead of the constant's.
  EXPECT_EQ(clb->ColorNames(clb->ItemIndex()), QString::fromUtf8("Поверхность кнопки"));
  EXPECT_EQ(clb->DefaultColorColor(), clWhite);
  EXPECT_EQ(clb->NoneColorColor(), clRed);
  // The description does not mention TabStop, so this is the class's default; the same goes for
  // the tree below.
  EXPECT_TRUE(clb->TabStop());

  TTreeView* tv = form->tv;
  EXPECT_TRUE(tv->ReadOnly());
  // ReadOnly has to reach Qt, where it means that nothing starts editing an item.
  EXPECT_EQ(tv->TreeWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(tv->HideSelection());
  const QPalette palette = tv->TreeWidget()->palette();
  // HideSelection = False is done through the palette: with equal highlight colours the selected
  // node looks the same when the tree has lost the focus.
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
            palette.color(QPalette::Active, QPalette::Highlight));
  EXPECT_TRUE(tv->RightClickSelect());
  EXPECT_EQ(tv->DragMode(), dmManual);
  EXPECT_EQ(tv->Indent(), 23);
  EXPECT_EQ(tv->TabOrder(), 0);
  EXPECT_TRUE(tv->TabStop());
}

TEST(LayoutGallery, BindsTheEventsToTheFormsHandlers) {
  auto form = ReadGallery();
  TTreeNode* node = form->tv->Items().Add(nullptr, QStringLiteral("Интерфейс"));
  // Selecting from the program runs OnChange as well, once and with the selected node.
  form->tv->SetSelected(node);
  EXPECT_EQ(form->treeChanges, std::vector<TTreeNode*>{node});
  // The key moves the selection to the next colour, as a user would; reading Selected from the
  // description must not have been counted.
  QTest::keyClick(form->clb->Widget(), Qt::Key_Down);
  EXPECT_EQ(form->colorChanges, 1);
}

// Reads the description itself, because ReadGallery would set the scale back to 1.0.
TEST(LayoutGallery, ScalesDesignPixels) {
  SetFormScale(1.5);
  TOwned<TGalleryForm> form(new TGalleryForm(nullptr));
  ReadComponentFromText(form.get(), kGallery, QStringLiteral("TGALLERY"));
  // Put back before the checks: sizes are converted while reading and must not depend on the scale
  // afterwards.
  SetFormScale(1.0);
  // The other sizes scale without a remainder: 120 gives 180, 40 gives 60, 2 gives 3 and 600 gives
  // 900.
  EXPECT_EQ(form->tv->Width(), 180);
  EXPECT_EQ(form->tv->Indent(), 35);  // 23 * 1.5, rounded
  EXPECT_EQ(form->spl->MinSize(), 60);
  EXPECT_EQ(form->pnl->BevelWidth(), 3);
  EXPECT_EQ(form->sbx->VertScrollBar().Range(), 900);
}
