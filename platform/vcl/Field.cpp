#include "platform/vcl/Field.h"

#include "platform/sysutils/Exception.h"
#include "platform/vcl/ClassInfo.h"
#include "platform/vcl/Classes.h"

TDeclaredField::TDeclaredField(TComponent* root, const char* name, const char* className)
    : root_(root), name_(name), className_(className), next_(root->DeclaredFields()) {
  root->DeclareField(this);
}

bool TDeclaredField::Bind(TComponent* component) {
  const TClassInfo* wanted = FindClass(QLatin1String(className_));
  if (!wanted || !component->ClassInfo().InheritsFrom(*wanted)) return false;
  component_ = component;
  return true;
}

void TDeclaredField::FailUnbound() const {
  throw EFormError(QStringLiteral("Внутренняя ошибка программы: поле %1 формы %2 использовано до того, как "
                                  "прочитано её описание. Что сделать: сообщите разработчикам.")
                       .arg(QLatin1String(name_), root_->ClassName()));
}
