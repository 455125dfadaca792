/*
 * Runs a settings page from one table of bindings, built on first use and then kept. Client
 * parameters go through LoadProps and SaveProps, user properties through the three calls that pass
 * names and texts, so no binding takes both paths. A page may also have its client parameters
 * loaded again at the first AfterShow.
 */
#include "pages/StdUserProp_Frame.h"

#include <algorithm>

#include "platform/sysutils/Exception.h"

TStdUserPropFrame::TStdUserPropFrame(TComponent* owner) : TStdFrame(owner) {}
TStdUserPropFrame::~TStdUserPropFrame() = default;

const TBindings& TStdUserPropFrame::Bindings() const {
  if (!bindings_) {
    auto bindings = std::make_unique<TBindings>();
    const_cast<TStdUserPropFrame*>(this)->DeclareBindings(*bindings);
    // Stored only once DeclareBindings has returned: if it throws, for instance over a missing
    // control, the next call starts a fresh table.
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

void TStdUserPropFrame::Lock(const TBinding& binding) {
  // The address stays good because the table holds each binding by its own unique_ptr and is not
  // rebuilt.
  if (!IsLocked(binding)) locked_.push_back(&binding);
}

bool TStdUserPropFrame::IsLocked(const TBinding& binding) const {
  return std::find(locked_.cbegin(), locked_.cend(), &binding) != locked_.cend();
}

void TStdUserPropFrame::LoadProps() {
  for (const auto& binding : Bindings().All())
    if (!binding->Key().IsUserProperty()) binding->Load();
  reloadPending_ = reloadsAtFirstAfterShow_;
}

void TStdUserPropFrame::SaveProps() {
  for (const auto& binding : Bindings().All())
    if (!binding->Key().IsUserProperty() && !IsLocked(*binding)) binding->Save();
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

void TStdUserPropFrame::AfterShow() {
  if (!reloadPending_) return;
  LoadProps();
  // Cleared after the load, since LoadProps sets the flag again; the other order would reload at
  // each tree change and drop the user's edits.
  reloadPending_ = false;
}

IMPLEMENT_EMPTY_CLASS_INFO(TStdUserPropFrame, TStdFrame)
