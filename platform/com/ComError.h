#pragma once
// Failures crossing a component boundary. Inside a module and inside the host, failures are
// exceptions; across the boundary they are result codes. The message of the exception that became a
// code travels beside it, per thread, so that the host's top level can still show it.
#include <QString>

#include "platform/com/HResult.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/RuntimeExport.h"

// A failure that carries the code it becomes at the boundary.
class USERPROP_RUNTIME_EXPORT EOleSysError : public EComError {
public:
  EOleSysError(QString message, HRESULT errorCode);
  HRESULT ErrorCode() const noexcept { return errorCode_; }

private:
  HRESULT errorCode_;
};

// The message of the last failure reported on this thread; taking it clears it. Every entry point
// that returns a code clears it when it starts, so a message never belongs to an older call.
USERPROP_RUNTIME_EXPORT void SetComErrorMessage(const QString& message);
USERPROP_RUNTIME_EXPORT void ClearComErrorMessage();
USERPROP_RUNTIME_EXPORT QString TakeComErrorMessage();

// For a catch (...) block at a boundary: records the message of the exception being handled and
// returns its code: an EOleSysError's own code, E_OUTOFMEMORY for exhausted memory, `otherwise`
// for anything else.
USERPROP_RUNTIME_EXPORT HRESULT HandleComException(HRESULT otherwise = E_UNEXPECTED) noexcept;

// The host side of the same bridge: a failed code becomes an EOleSysError with the recorded message,
// or with the platform's wording for the code when none was recorded.
USERPROP_RUNTIME_EXPORT void OleCheck(HRESULT hr);
