#pragma once
// A dialog over in-memory stores and a server channel that records every request, with test pages
// that record every call the dialog makes on them.
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/Pelk2UserProp_Form.h"
#include "host/session/Session.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "tests/support/ConfigFolder.h"

// Answers the access-mode request with `accessMode`, a load with `loadAnswer`, a reference's
// records with `listAnswer`, a save with `saveAnswer`; `failOn` names an action ("load",
// "save") that raises instead.
class DialogChannel : public TextServerChannel {
public:
  int accessMode = 0;
  QString loadAnswer = QStringLiteral("<RESULT/>");
  QString listAnswer = QStringLiteral("<RESULT/>");
  QString saveAnswer = QStringLiteral("<RESULT/>");
  QString failOn;
  QStringList requests;
  bool waitCursorAtSave = false;  // whether the wait cursor showed as the save request came
  QString AnswerText(const QString& request) override;
  QStringList RequestsWith(const QString& action) const;
};

struct CallLog {
  QStringList calls;
  void Add(const QString& page, const char* call) { calls.append(page + u'.' + QLatin1String(call)); }
  int Count(const QString& call) const;
};

// What a recording page does; each page of a test dialog gets one.
struct PageScript {
  QString name;
  QStringList keys;    // asked for in GetUserPropNames
  QStringList gives;   // name=value pairs given in GetUserProps
  bool shows = false;  // GetUserProps gives each key as SetUserProps handed it, before `gives`
  int minWidth = 0, minHeight = 0;
  QString failIn;  // "LoadProps", "SetUserProps", ... raises there
  QString caption;
  int parent = -1;  // for the extended dialog: index of the parent page's node
};

class TRecordingPage : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit TRecordingPage(TComponent* owner) : TStdUserPropFrame(owner) {}
  void Setup(CallLog& log, const PageScript& script);

  void LoadProps() override;
  void SaveProps() override;
  void GetUserPropNames(TStrings& names) override;
  void GetUserProps(TStringValueList& values) override;
  void SetUserProps(const TStringValueList& values) override;
  void AfterShow() override;

  // The user edits the page: from now on it gives the name=value pair.
  void Edit(const QString& pair) { script_.gives.append(pair); }

  TStringValueList received;  // the last list SetUserProps got
  int afterShowCount = 0;

private:
  void Record(const char* call);
  CallLog* log_ = nullptr;
  PageScript script_;
};

inline PageScript Page(const char* name, QStringList keys = {}, QStringList gives = {}) {
  PageScript script;
  script.name = QString::fromLatin1(name);
  script.keys = std::move(keys);
  script.gives = std::move(gives);
  return script;
}

// Scripts for the next test dialog's pages; set before creating it.
std::vector<PageScript>& NextPageScripts();
CallLog& NextCallLog();

class TTestDialog : public Tfrm_UserProp {
  DECLARE_CLASS_INFO()
public:
  using Tfrm_UserProp::Tfrm_UserProp;
  void CreatePages() override;
  TRecordingPage* Page(int i) const { return static_cast<TRecordingPage*>(Pages(i)); }
};

class TTestExtendedDialog : public Tfrm_Pelk2UserProp {
  DECLARE_CLASS_INFO()
public:
  using Tfrm_Pelk2UserProp::Tfrm_Pelk2UserProp;
  void CreatePages() override;
  TRecordingPage* Page(int i) const { return static_cast<TRecordingPage*>(Pages(i)); }
};

// A session of user 42 over in-memory stores and the dialog's channel, and an empty configuration
// folder, for one test.
struct DialogEnvironment {
  DialogEnvironment();
  ConfigFolderScope configFolder;
  TClientStores stores;
  DialogChannel channel;
  TSession session{stores, channel, 42};
};

// Shows the page of the binding, then changes its first control as a person would; false when the
// control does not take input now.
bool ChangeThroughTheWidget(Tfrm_UserProp& dialog, TStdUserPropFrame& page, const TBinding& binding);
// The same, and where the control takes no input now, the way a user gets there: another check box
// of the page switched first, the one that enables it; one the page keeps greyed out whatever the
// user does is changed by the program. False when none of this changes it.
bool ChangeAsTheUserCan(Tfrm_UserProp& dialog, TStdUserPropFrame& page, const TBinding& binding);
// OK as the user presses it (F9); the dialog must close without a message.
void PressOk(Tfrm_UserProp& dialog);

template <class D>
TOwned<D> CreateDialog() {
  return TOwned<D>(TStdCustomForm::Create<D>(nullptr));
}

// The dialog's page of the class the page list names, wherever the list puts it.
template <class D>
TStdUserPropFrame* PageOfClass(D& dialog, const char* className) {
  for (int i = 0; i < dialog.PageCount(); ++i)
    if (dialog.Pages(i)->ClassName() == QLatin1String(className)) return dialog.Pages(i);
  throw Exception(QStringLiteral("В диалоге нет страницы %1").arg(QLatin1String(className)));
}
