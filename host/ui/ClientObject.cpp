/*
 * Passes the host's calls on to the form the object owns and turns the outcome into an HRESULT. A
 * form must be set before the host shows or closes anything; until then the calls return
 * E_UNEXPECTED with a message.
 */
#include "host/ui/ClientObject.h"

#include "host/ui/StdForms.h"
#include "platform/com/ComError.h"

TClientObject::~TClientObject() {
  if (form_) form_->Free();
}

void TClientObject::Initialize() { InternalInit(); }

void TClientObject::set_Form(TStdCustomForm* form) {
  // Setting the same form again must not free it, or form_ would dangle.
  if (form_ && form_ != form) form_->Free();
  form_ = form;
}

namespace {
HRESULT NoForm() {
  SetComErrorMessage(QStringLiteral("Внутренняя ошибка программы: у объекта нет формы, которую можно показать"));
  return E_UNEXPECTED;
}
}  // namespace

HRESULT TClientObject::ShowModal(std::int32_t* modalResult) {
  ClearComErrorMessage();
  if (!modalResult) return E_POINTER;
  *modalResult = mrNone;
  if (!form_) return NoForm();
  try {
    *modalResult = form_->ShowModal();
    return S_OK;
  } catch (...) {
    // No exception may cross the COM boundary, so each one becomes an HRESULT here.
    return HandleComException(E_FAIL);
  }
}

HRESULT TClientObject::Show() {
  ClearComErrorMessage();
  if (!form_) return NoForm();
  try {
    form_->Show();
    return S_OK;
  } catch (...) {
    return HandleComException(E_FAIL);
  }
}

HRESULT TClientObject::Close() {
  ClearComErrorMessage();
  if (!form_) return NoForm();
  try {
    form_->Close();
    return S_OK;
  } catch (...) {
    return HandleComException(E_FAIL);
  }
}
