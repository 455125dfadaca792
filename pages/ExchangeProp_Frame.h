#pragma once
// Where the import and export functions find their files: the exchange INI files and the folders
// of the exchange with the treasury office (client parameters of the extended store), and the
// export folders of particular documents and reports with the site for one kind of report (user
// properties kept on the server). Folder texts are taken as typed; the one rule the page adds is a
// closing backslash, so that the functions can append a file name to any folder.
#include <QString>
#include <vector>

#include "pages/StdUserProp_Frame.h"

class TCheckBox;
class TEdit;
class TMemo;
class TReferenceEdit;

class Tfr_ExchangeProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_ExchangeProp(TComponent* owner) : TStdUserPropFrame(owner) {}

  void LoadProps() override;
  void SaveProps() override;
  void GetUserPropNames(TStrings& names) override;
  void GetUserProps(TStringValueList& values) override;
  void SetUserProps(const TStringValueList& values) override;

private:
  // A user property's key and its folder edit; no edit for the site, the one value that is not a
  // folder.
  struct TUserProp {
    QString key;
    TEdit* folder;
  };
  // In the order the page names them.
  std::vector<TUserProp> UserProps() const;
  static void SetFolderUserProp(const QString& folder, const QString& key, TStringValueList& values);

  // The exchange INI list as LoadProps found it, and the memo's text that showed it.
  TStringValueList loadedINIFiles_;
  QString loadedINIText_;

  // Bound by name when the form is read.
  TMemo* memINIFiles = nullptr;  // one "name=full path" line per exchange INI file
  TEdit* edtExportFolder = nullptr;
  TEdit* edtImportFolder = nullptr;
  TEdit* edtBackupFolder = nullptr;
  TCheckBox* cbxImportLog = nullptr;
  TEdit* edtImportCreditFolder = nullptr;
  TEdit* edtExportStatementsFolder = nullptr;
  TEdit* edtExportAuBuStatementFolder = nullptr;
  TEdit* edtExportDirectionsFolder = nullptr;
  TEdit* edtExportUFKReportsFolder = nullptr;
  TEdit* edtExportZORFolder = nullptr;
  TEdit* edtExportAuBuRequestFolder = nullptr;
  TEdit* edtExportCONTRACTFolder = nullptr;
  TEdit* edtExportPaymentInfoFolder = nullptr;
  TEdit* edtExportUnspentFundsDecodeFolder = nullptr;
  TEdit* edtExportOrder243nReportsFolder = nullptr;
  TReferenceEdit* edtExportOrder243nReportsSite = nullptr;  // a site of the server's site reference
  TEdit* edtExportMoneyTransferOrderFolder = nullptr;
};
