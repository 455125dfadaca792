/*
 * Ties a declared field to its component: construction links the field into its root's list, and
 * the form reader later walks that list and binds each entry.
 */
#include "platform/vcl/Field.h"

#include "platform/sysutils/Exception.h"
#include "platform/vcl/ClassInfo.h"
#include "platform/vcl/Classes.h"

TDeclaredField::TDeclaredField(TComponent* root, const char* name, const char* className)
    : root_(root), name_(name), className_(className), next_(root->DeclaredFields()) {
  // The initialisers have already saved the list as it stood in next_; registering first would
  // lose that link.
  root->DeclareField(this);
}

bool TDeclaredField::Bind(TComponent* component) {
  for (const TClassInfo* info = &component->ClassInfo(); info; info = info->Parent())
    if (info->Name() == QLatin1String(className_)) {
      component_ = component;
      return true;
    }
  return false;
}

void TDeclaredField::FailUnbound() const {
  throw EFormError(QStringLiteral("Внутренняя ошибка программы: поле %1 формы %2 использовано до того, как "
                                  "прочитано её описание. Что сделать: сообщите разработчикам.")
                       .arg(QLatin1String(name_), root_->ClassName()));
}
