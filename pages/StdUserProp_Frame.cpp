#include "pages/StdUserProp_Frame.h"

#include "platform/sysutils/Exception.h"

TStdUserPropFrame::TStdUserPropFrame(TComponent* owner) : TStdFrame(owner) {}
TStdUserPropFrame::~TStdUserPropFrame() = default;

const TBindings& TStdUserPropFrame::Bindings() const {
  if (!bindings_) {
    auto bindings = std::make_unique<TBindings>();
    const_cast<TStdUserPropFrame*>(this)->DeclareBindings(*bindings);
    bindings_ = std::move(bindings);
  }
  return *bindings_;
}

void TStdUserPropFrame::DeclareBindings(TBindings&) {}

void TStdUserPropFrame::FailNoControl(const char* name) const {
  throw EFormError(QStringLiteral("Внутренняя ошибка программы: на странице %1 нет элемента %2 нужного класса. Что "
                                  "сделать: сообщите разработчикам.")
                       .arg(ClassName(), QLatin1String(name)));
}

void TStdUserPropFrame::LoadProps() {
  for (const auto& binding : Bindings().All())
    if (!binding->Key().IsUserProperty()) binding->Load();
}

void TStdUserPropFrame::SaveProps() {
  for (const auto& binding : Bindings().All())
    if (!binding->Key().IsUserProperty()) binding->Save();
}

void TStdUserPropFrame::GetUserPropNames(TStrings& names) {
  for (const auto& binding : Bindings().All())
    if (binding->Key().IsUserProperty()) names.Add(binding->Key().name);
}

void TStdUserPropFrame::GetUserProps(TStringValueList& values) {
  for (const auto& binding : Bindings().All())
    if (binding->Key().IsUserProperty()) values.SetValue(binding->Key().name, binding->Give());
}

void TStdUserPropFrame::SetUserProps(const TStringValueList& values) {
  for (const auto& binding : Bindings().All())
    if (binding->Key().IsUserProperty()) binding->Show(values.Value(binding->Key().name));
}

void TStdUserPropFrame::AfterShow() {}

IMPLEMENT_EMPTY_CLASS_INFO(TStdUserPropFrame, TStdFrame)
