#include "host/ui/StdForms.h"

#include <QUuid>
#include <utility>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/FaultPoint.h"

TStdCustomForm::TStdCustomForm(TComponent* owner) : TForm(owner) {
  // The virtual call is resolved when the event fires, so a derived form's override runs although
  // the handler is set in the base constructor.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  SetKeyPreview(true);
}

template class TInstalled<TSavedCloseHandler>;

QString NewSaveId() { return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()); }

QString TStdCustomForm::HostSaveId() {
  const TSavedCloseHandler* handler = TInstalled<TSavedCloseHandler>::Current();
  return handler && handler->prepare ? NewSaveId() : QString();
}

void TStdCustomForm::SaveWithHost(const QString& saveId, const std::function<void()>& commit) {
  const TSavedCloseHandler* handler = TInstalled<TSavedCloseHandler>::Current();
  std::unique_ptr<TPreparedHostSave> prepared;
  try {
    if (handler && handler->prepare) prepared = handler->prepare(saveId);
    if (commit) commit();
    (void)USERPROP_FAULT_AT(QStringLiteral("server committed"));
  } catch (const ESaveOutcomeUnknown&) {
    // The server may have saved: only what its message says is true. What is ready for client.ini
    // stays under the save's identifier, so that the next OK or opening puts it in place exactly when
    // the server did commit, and the history's records of it hold.
    if (prepared) prepared->Leave();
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
      // Renamed already, only not confirmed on disk: the file holds the new values, and saying
      // otherwise would send the user to save what is saved.
      if (prepared->InPlace())
        throw Exception(QStringLiteral("Параметры на сервере сохранены, и файл %1 заменён новым, но его папку не "
                                       "удалось записать на диск: при сбое питания файл может оказаться прежним. "
                                       "Нажмите OK ещё раз, чтобы закрыть окно, или Отмена; если ошибка "
                                       "повторяется, проверьте диск.\n%2")
                            .arg(prepared->Path(), ErrorText(error)));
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
  if (ModalResult() == mrOk && Showing() && !savedWithHost_) SaveWithHost(HostSaveId(), {});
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
