/*
 * Turns form descriptions into live components. ReadComponentResources gathers the root class's
 * descriptions up its ancestry and hands them, ancestor first, to one Reading object;
 * ReadComponentFromText hands it a single one. Apply creates the components and sets their
 * properties, queueing references by name, and Finish then resolves those, binds the fields and
 * runs Loaded, so it has to follow the last Apply. Errors take their place from resource_ and
 * line_, which the reading keeps current as it goes.
 */
#include "platform/vcl/FormReader.h"

#include <memory>
#include <vector>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Resources.h"
#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/CompiledForm.h"
#include "platform/vcl/Field.h"
#include "platform/vcl/FormParser.h"

namespace {

// A function-local static is built on first use, so a registrar may be added during another
// module's static initialisation without depending on the order.
std::vector<void (*)()>& Registrars() {
  static std::vector<void (*)()> registrars;
  return registrars;
}

void EnsureClassesRegistered() {
  static bool standardDone = false;
  if (!standardDone) {
    RegisterStandardClasses();
    standardDone = true;
  }
  // Registrars may join later (a module loaded after the first form was read).
  static std::size_t done = 0;
  // The count outlives the call, so a later reading runs just the registrars added since: with 2
  // done and 3 listed, it starts at index 2. The size is read anew each round, so one added by a
  // running registrar is run too.
  for (; done < Registrars().size(); ++done) Registrars()[done]();
}

struct Description {
  QString resourceName;
  TFormObject root;
};

class Reading final : public TFormReadContext {
public:
  explicit Reading(TComponent* root) : root_(root), scale_(FormScale()) {}

  void Apply(const Description& description) {
    resource_ = description.resourceName;
    line_ = description.root.line;
    // The most derived description names the root.
    if (!description.root.name.isEmpty()) root_->SetName(description.root.name);
    ApplyObject(root_, description.root);
  }

  void Finish() {
    // A reference may name a component described further down or in a derived description, so it
    // waits until the whole tree exists. Restoring the resource and line saved with it makes Fail
    // point at the property and not at the last line read.
    for (const Pending& fixup : fixups_) {
      resource_ = fixup.resource;
      line_ = fixup.line;
      TComponent* target =
          fixup.name.compare(root_->Name(), Qt::CaseInsensitive) == 0 ? root_ : root_->FindComponent(fixup.name);
      if (!target) Fail(QStringLiteral("Компонент %1 не найден").arg(fixup.name));
      fixup.apply(target);
    }
    for (const auto& [name, bind] : root_->ClassInfo().Fields()) {
      TComponent* component = root_->FindComponent(name);
      if (!component)
        throw EFormError(QStringLiteral("Описание формы %1: для поля %2 нет компонента с таким именем")
                             .arg(root_->ClassInfo().Name(), name));
      if (!bind(root_, component))
        throw EFormError(QStringLiteral("Описание формы %1: поле %2 — не класса %3")
                             .arg(root_->ClassInfo().Name(), name, component->ClassName()));
    }
    for (TDeclaredField* field = root_->DeclaredFields(); field; field = field->Next()) {
      const QString name = QLatin1String(field->Name());
      TComponent* component = root_->FindComponent(name);
      if (!component)
        throw EFormError(QStringLiteral("Описание формы %1: для поля %2 нет компонента с таким именем")
                             .arg(root_->ClassInfo().Name(), name));
      if (!field->Bind(component))
        throw EFormError(
            QStringLiteral("Описание формы %1: поле %2 класса %3, а компонент с этим именем — %4")
                .arg(root_->ClassInfo().Name(), name, QLatin1String(field->ClassName()), component->ClassName()));
    }
    // A component enters read_ before its children are read, so parents get Loaded before their
    // children, and the root comes last.
    for (TComponent* component : read_) component->Loaded();
    root_->Loaded();
    // Labels, captions and groups are all known now, whatever order the description gave them in.
    if (auto* control = ComponentCast<TControl>(root_)) UpdateAccessibleNames(*control);
  }

  double Scale() const override { return scale_; }

  [[noreturn]] void Fail(const QString& message) const override {
    throw EFormError(QStringLiteral("Описание формы %1, строка %2: %3").arg(resource_).arg(line_).arg(message));
  }

  void Fixup(const QString& name, std::function<void(TComponent*)> apply) override {
    fixups_.push_back({name, std::move(apply), resource_, line_});
  }

  std::any FindHandler(const QString& name) const override {
    const THandlerFactory* factory = root_->ClassInfo().FindHandler(name);
    return factory ? (*factory)(root_) : std::any();
  }

private:
  // Sets the object's own properties first, then recurses into its children, so a child is created
  // under a parent that already has its properties. line_ moves along with both for Fail.
  void ApplyObject(TComponent* target, const TFormObject& object) {
    target->SetLoading(true);
    for (const TFormProperty& property : object.properties) {
      line_ = property.line;
      const TPropertySetter* setter = target->ClassInfo().FindProperty(property.name);
      if (!setter) Fail(QStringLiteral("Свойства %1.%2 нет").arg(target->ClassName(), property.name));
      (*setter)(target, property.value, *this);
    }
    for (const TFormObject& child : object.children) {
      line_ = child.line;
      TComponent* component = nullptr;
      if (child.inherited) {
        // Looked up from the root, not from target, since the components made here are owned by
        // the root. It is not added to read_ again, so a component changed by several descriptions
        // still gets Loaded once.
        component = root_->FindComponent(child.name);
        if (!component) Fail(QStringLiteral("Унаследованный компонент %1 не найден").arg(child.name));
        if (component->ClassName().compare(child.className, Qt::CaseInsensitive) != 0)
          Fail(QStringLiteral("Унаследованный компонент %1 — класса %2, а не %3")
                   .arg(child.name, component->ClassName(), child.className));
      } else {
        const TClassInfo* info = FindClass(child.className);
        if (!info) Fail(QStringLiteral("Класс %1 не найден").arg(child.className));
        if (!info->CanCreate()) Fail(QStringLiteral("Класс %1 нельзя создать").arg(child.className));
        {
          // The child is put in the target at once below: its widget is made there.
          const TPlacingControls placing(ComponentCast<TWinControl>(target));
          component = info->Create(root_);
        }
        try {
          component->SetName(child.name);
        } catch (const EFormError& error) {
          // Raised again through Fail so that the message carries the resource and line.
          Fail(error.Message());
        }
        // The parent is set before the recursion below, so the child's properties are applied when
        // it already stands in its place.
        component->SetParentComponent(target);
        read_.push_back(component);
      }
      ApplyObject(component, child);
    }
  }

  struct Pending {
    QString name;
    std::function<void(TComponent*)> apply;
    QString resource;
    int line;
  };
  TComponent* root_;
  double scale_;
  QString resource_;
  int line_ = 0;
  std::vector<Pending> fixups_;
  std::vector<TComponent*> read_;
};

// A description is read from its entry each time a component of its class is made, and its tree
// goes once the component is read: the compiled descriptions read back without parsing, their strings
// without decoding, so keeping every tree for the openings to come would cost more memory (some
// 170 KB) than reading one again costs time.
std::unique_ptr<const Description> Parse(const ResourceEntry& entry, const QString& name) {
  const QByteArray bytes = entry.Bytes();
  const QString where = QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(entry.sourcePath));
  return std::make_unique<const Description>(Description{where, IsCompiledFormDescription(bytes)
                                                                    ? ReadCompiledFormDescription(bytes, where)
                                                                    : ParseFormDescription(bytes, where)});
}

}  // namespace

void AddClassRegistrar(void (*registrar)()) { Registrars().push_back(registrar); }

void ReadComponentResources(TComponent* root) {
  EnsureClassesRegistered();
  // The nearest description up the class's ancestry, then its ancestors' as long as each one says
  // `inherited`. A class without a description of its own (one that only overrides code) reads its
  // ancestor's.
  std::vector<std::unique_ptr<const Description>> chain;
  // Steps over a class without a description and stops at the first one that is not `inherited`.
  // If the class's own is inherited, its parent has none and its grandparent's is whole, the chain
  // holds two: its own, then the grandparent's.
  for (const TClassInfo* info = &root->ClassInfo(); info; info = info->Parent()) {
    const QString resource = info->Name().toUpper();
    const ResourceEntry* entry = FindResource(resource);
    if (!entry) continue;
    chain.push_back(Parse(*entry, resource));
    if (!chain.back()->root.inherited) break;
  }
  if (chain.empty()) throw EFormError(QStringLiteral("Ресурс %1 не найден").arg(root->ClassInfo().Name().toUpper()));
  // The ancestry ran out while the last description found still builds on another.
  if (chain.back()->root.inherited)
    throw EFormError(QStringLiteral("Описание формы %1: нет описания предка, от которого оно наследует")
                         .arg(chain.back()->resourceName));
  Reading reading(root);
  // Back to front, from the whole description to the most derived, so that later values override
  // the ancestor's and `inherited` children find the components they change.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) reading.Apply(**it);
  reading.Finish();
}

void ReadComponentFromText(TComponent* root, const QByteArray& text, const QString& resourceName) {
  EnsureClassesRegistered();
  Reading reading(root);
  reading.Apply({resourceName, ParseFormDescription(text, resourceName)});
  reading.Finish();
}
