#include "host/ui/StdForms.h"

TStdCustomForm::TStdCustomForm(TComponent* owner) : TForm(owner) {
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  SetKeyPreview(true);
}

void TStdCustomForm::Init(IClientObject* object, const QString& text) {
  clientObject_ = object;
  initText_ = text;
}

const TClassInfo& TStdCustomForm::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<TStdCustomForm, TForm>(QStringLiteral("TStdCustomForm"))
                                     .Handler(QStringLiteral("FormCreate"), &TStdCustomForm::FormCreate)
                                     .Handler(QStringLiteral("FormShow"), &TStdCustomForm::FormShow)
                                     .Handler(QStringLiteral("FormDestroy"), &TStdCustomForm::FormDestroy)
                                     .Handler(QStringLiteral("FormKeyDown"), &TStdCustomForm::FormKeyDown)
                                     .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(TStdCustomForm)

const TClassInfo& TStdFrame::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<TStdFrame, TFrame>(QStringLiteral("TStdFrame")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(TStdFrame)
