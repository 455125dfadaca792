/*
 * Turns exceptions into result codes and back, keeping the message in a thread-local string in
 * between. HandleComException stores the text and returns a code; OleCheck takes the text and
 * throws it again, so both must run on the same thread.
 */
#include "platform/com/ComError.h"

#include <new>

namespace {
thread_local QString lastMessage;
}

EOleSysError::EOleSysError(QString message, HRESULT errorCode) : EComError(std::move(message)), errorCode_(errorCode) {}

void SetComErrorMessage(const QString& message) { lastMessage = message; }

void ClearComErrorMessage() { lastMessage.clear(); }

QString TakeComErrorMessage() { return std::exchange(lastMessage, QString()); }

// Call it only inside a catch block: the bare throw rethrows the current exception to sort it by
// type, and with none in flight it ends the process. EOleSysError comes first so that its own code
// is returned, and bad_alloc must precede std::exception, its base class.
HRESULT HandleComException(HRESULT otherwise) noexcept {
  try {
    throw;
  } catch (const EOleSysError& e) {
    SetComErrorMessage(e.Message());
    return e.ErrorCode();
  } catch (const Exception& e) {
    SetComErrorMessage(e.Message());
    return otherwise;
  } catch (const std::bad_alloc& e) {
    SetComErrorMessage(ErrorText(e));
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    SetComErrorMessage(QString::fromLocal8Bit(e.what()));
    return otherwise;
  } catch (...) {
    SetComErrorMessage(HResultDescription(otherwise));
    return otherwise;
  }
}

void OleCheck(HRESULT hr) {
  if (SUCCEEDED(hr)) return;
  // Taken only on failure, and removed in the taking, so the same text cannot describe a later
  // failed code.
  QString message = TakeComErrorMessage();
  if (message.isEmpty()) message = QStringLiteral("%1: %2").arg(HResultDescription(hr), HResultToString(hr));
  throw EOleSysError(message, hr);
}
