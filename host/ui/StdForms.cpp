#include "host/ui/StdForms.h"

#include <utility>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

TStdCustomForm::TStdCustomForm(TComponent* owner) : TForm(owner) {
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  SetKeyPreview(true);
}

template class TInstalled<TSavedCloseHandler>;

void TStdCustomForm::SaveWithHost(const std::function<void()>& commit) {
  const TSavedCloseHandler* handler = TInstalled<TSavedCloseHandler>::Current();
  std::unique_ptr<TPreparedHostSave> prepared;
  try {
    if (handler && handler->prepare) prepared = handler->prepare();
    if (commit) commit();
  } catch (const ESaveOutcomeUnknown&) {
    // The server may have saved: only what its message says is true, and the next OK writes the
    // same values again, client.ini's with them.
    prepared.reset();
    throw;
  } catch (const std::exception& error) {
    prepared.reset();
    throw Exception(QStringLiteral("Ничего не сохранено: ни параметры на сервере, ни файлы на этом компьютере "
                                   "не изменены.\n%1")
                        .arg(ErrorText(error)));
  }
  if (prepared) {
    try {
      prepared->Commit();
    } catch (const std::exception& error) {
      throw Exception(QStringLiteral("Параметры на сервере сохранены, а файл %1 не записан: его значения остались "
                                     "прежними. Нажмите OK ещё раз, чтобы записать его, или Отмена, чтобы оставить "
                                     "как есть.\n%2")
                          .arg(prepared->Path(), ErrorText(error)));
    }
  }
  savedWithHost_ = true;
}

bool TStdCustomForm::CloseQuery() {
  // Only the closing of a form still on screen: OK closes once, whatever asks for it after.
  if (ModalResult() == mrOk && Showing() && !savedWithHost_) SaveWithHost({});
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
