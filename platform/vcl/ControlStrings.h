#pragma once
// The lines of a memo and the items of a combo box. The widget holds them and this list reads and
// writes the widget directly, so what the program changes shows at once and what the user types
// reads back at once; there is no second copy to fall out of step.
#include <QStringList>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/sysutils/StringList.h"
#include "platform/vcl/ClassInfo.h"

class USERPROP_RUNTIME_EXPORT TControlStrings {
public:
  virtual ~TControlStrings() = default;

  virtual int Count() const = 0;
  // Out-of-range indexes raise EListError, as TStrings does.
  QString operator[](int index) const;
  void Put(int index, const QString& item);
  void Add(const QString& item) { Insert(Count(), item); }
  void Insert(int index, const QString& item);
  void Delete(int index);
  void Clear() { Assign(QStringList()); }
  // First position of the item, letter case ignored; -1 when absent.
  int IndexOf(const QString& item) const;

  // The items as lines, each ended by a line break; setting splits at CR LF, LF or CR.
  QString Text() const;
  void SetText(const QString& text);

  // Replaces every item in one change of the widget.
  virtual void Assign(const QStringList& items) = 0;
  void Assign(const TStrings& items) { Assign(items.Items()); }
  virtual QStringList Items() const = 0;
  TStrings Strings() const;

protected:
  virtual QString Get(int index) const = 0;
  virtual void DoPut(int index, const QString& item) = 0;
  virtual void DoInsert(int index, const QString& item) = 0;
  virtual void DoDelete(int index) = 0;

private:
  void CheckIndex(int index, int count) const;
};

// `Lines.Strings = ( 'a' 'b' )` in a description, for a control whose list lives in its widget.
template <class C>
TPropertySetter ControlStringsProperty(TControlStrings& (C::*list)()) {
  return [list](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
    (static_cast<C*>(c)->*list)().Assign(ctx.Items(v, TFormValue::Kind::StringList));
  };
}
