#include "host/ui/StdForms.h"

#include <utility>

TStdCustomForm::TStdCustomForm(TComponent* owner) : TForm(owner) {
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  SetKeyPreview(true);
}

template class TInstalled<TSavedCloseHandler>;

bool TStdCustomForm::CloseQuery() {
  // Only the closing of a form still on screen: OK closes once, whatever asks for it after.
  const TSavedCloseHandler* handler = TInstalled<TSavedCloseHandler>::Current();
  if (ModalResult() == mrOk && Showing() && handler && handler->persist) handler->persist();
  return TForm::CloseQuery();
}

void TStdCustomForm::Init(IClientObject* object, const QString& text) {
  clientObject_ = object;
  initText_ = text;
}

BEGIN_CLASS_INFO(TStdCustomForm, TForm)
    CLASS_HANDLER(FormCreate)
    CLASS_HANDLER(FormShow)
    CLASS_HANDLER(FormDestroy)
    CLASS_HANDLER(FormKeyDown)
END_CLASS_INFO()

IMPLEMENT_EMPTY_CLASS_INFO(TStdFrame, TFrame)
