#pragma once
// The one family of failures that every layer raises; the host's top level shows Message().
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(QString message);
  const QString& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

private:
  QString message_;
  std::string utf8_;
};

#define USERPROP_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {                   \
  public:                                      \
    using Base::Base;                          \
  };

USERPROP_DECLARE_EXCEPTION(EConvertError, Exception)
USERPROP_DECLARE_EXCEPTION(EDOMError, Exception)
USERPROP_DECLARE_EXCEPTION(ERegistryError, Exception)
USERPROP_DECLARE_EXCEPTION(EComError, Exception)
USERPROP_DECLARE_EXCEPTION(EFormError, Exception)
USERPROP_DECLARE_EXCEPTION(EListError, Exception)
USERPROP_DECLARE_EXCEPTION(EInOutError, Exception)
