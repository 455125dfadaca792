#pragma once
// Where the import and export functions find their files: the exchange INI files and the folders
// of the exchange with the treasury office (client parameters of the extended store), and the
// export folders of particular documents and reports with the site for one kind of report (user
// properties kept on the server). Folder texts are taken as typed; the one rule the page adds is a
// closing backslash, so that the functions can append a file name to any folder.
#include <QString>

#include "pages/StdUserProp_Frame.h"

class TEdit;
class TMemo;
class TReferenceEdit;

class Tfr_ExchangeProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_ExchangeProp(TComponent* owner) : TStdUserPropFrame(owner) {}

  // The folders first, then the site, which is handed over exactly as the lookup edit holds it.
  void GetUserProps(TStringValueList& values) override;

protected:
  void DeclareBindings(TBindings& bindings) override;

private:
  void BindINIFiles(TBindings& bindings);
  static void BindFolder(TBindings& bindings, TEdit& folder, const TStoreKey<QString>& key);
  static void BindFolder(TBindings& bindings, TEdit& folder, const QString& name);

  // The exchange INI list as LoadProps found it, and the memo's text that showed it.
  TStringValueList loadedINIFiles_;
  QString loadedINIText_;

  FIELD(TMemo, memINIFiles);                             // one "name=full path" line per exchange INI file
  FIELD(TReferenceEdit, edtExportOrder243nReportsSite);  // a site of the server's site reference
};
