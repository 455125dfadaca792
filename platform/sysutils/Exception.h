#pragma once
// The one family of failures that every layer raises; the host's top level shows Message().
#include <QString>
#include <exception>
#include <string>

#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT Exception : public std::exception {
public:
  explicit Exception(QString message);
  const QString& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

private:
  QString message_;
  std::string utf8_;
};

// What a person is told of any failure: an Exception's message, memory that ran out (std::bad_alloc)
// in Russian words, otherwise the text of what() as the library that raised it wrote it.
USERPROP_RUNTIME_EXPORT QString ErrorText(const std::exception& error);

#define USERPROP_DECLARE_EXCEPTION(Name, Base)       \
  class USERPROP_RUNTIME_EXPORT Name : public Base { \
  public:                                            \
    using Base::Base;                                \
  };

USERPROP_DECLARE_EXCEPTION(EConvertError, Exception)
USERPROP_DECLARE_EXCEPTION(EDOMError, Exception)
USERPROP_DECLARE_EXCEPTION(ERegistryError, Exception)
USERPROP_DECLARE_EXCEPTION(EComError, Exception)
USERPROP_DECLARE_EXCEPTION(EFormError, Exception)
USERPROP_DECLARE_EXCEPTION(EListError, Exception)
USERPROP_DECLARE_EXCEPTION(EInOutError, Exception)
