// The server's answer to the load request, the bytes as they come, as the extended dialog reads it
// into its pages, and the save that follows. An answer is refused with an exception or read; what
// was read comes back in the save request exactly, and loads of what the dialog's own saves stored
// settle on one save. Besides the dialog's own pages, an echo page keeps whatever it receives under
// names of its own.
#include <optional>

#include "dialog/Pelk2UserProp_Form.h"
#include "fuzz/FuzzApplication.h"
#include "fuzz/FuzzSupport.h"
#include "host/server/ServerProtocol.h"
#include "host/session/Session.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/xml/XmlDocument.h"

namespace {

const QString kEchoPrefix = QStringLiteral("fuzz.");

bool IsEchoName(const QString& name) { return name.startsWith(kEchoPrefix, Qt::CaseInsensitive); }

class TEchoPage : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  using TStdUserPropFrame::TStdUserPropFrame;
  void LoadProps() override {}
  void SaveProps() override {}
  // Names that differ only in case, so that the dialog's case-blind matching is part of the run.
  void GetUserPropNames(TStrings& names) override {
    for (const char* name : {"fuzz.a", "Fuzz.B", "FUZZ.A", "fuzz.Кириллица"}) names.Add(QString::fromUtf8(name));
  }
  void SetUserProps(const TStringValueList& values) override {
    received.Clear();
    for (int i = 0; i < values.Count(); ++i)
      if (IsEchoName(values.Names(i))) received.SetValue(values.Names(i), values.ValueFromIndex(i));
  }
  void GetUserProps(TStringValueList& values) override {
    for (int i = 0; i < received.Count(); ++i) values.SetValue(received.Names(i), received.ValueFromIndex(i));
  }
  TStringValueList received;
};

IMPLEMENT_EMPTY_CLASS_INFO(TEchoPage, TStdUserPropFrame)

class TFuzzDialog : public Tfrm_Pelk2UserProp {
  DECLARE_CLASS_INFO()
public:
  using Tfrm_Pelk2UserProp::Tfrm_Pelk2UserProp;
  void CreatePages() override {
    Tfrm_Pelk2UserProp::CreatePages();
    echo = CreatePage<TEchoPage>();
    AddPage(echo, QStringLiteral("Эхо"));
  }
  TEchoPage* echo = nullptr;
};

IMPLEMENT_EMPTY_CLASS_INFO(TFuzzDialog, Tfrm_Pelk2UserProp)

// Full rights, the fuzzed answer to a load as its bytes, and the last save request kept.
class FuzzChannel : public IServerChannel {
public:
  QByteArray answer;
  QString saved;
  QByteArray ExecXMLUtf8(QByteArray request) override {
    XmlDocument document;
    document.LoadUtf8(request);
    const QString action = document.DocumentElement().GetAttribute(QStringLiteral("action"));
    if (action == u"access") return "<RESULT ACCESS_MODE=\"0\"/>";
    if (action == u"load") return answer;
    if (action == u"policy") return "<RESULT/>";  // no site rules
    saved = QString::fromUtf8(request);
    return "<RESULT/>";
  }
};

// A save request's properties in order, each as the server stores it: its name and the text of its
// value element (what the session loaded travels beside it and is not stored).
std::vector<std::pair<QString, QString>> SavedProperties(const QString& request) {
  XmlDocument document;
  document.LoadXML(request);
  std::vector<std::pair<QString, QString>> saved;
  for (const XmlNode& node : document.DocumentElement().ChildNodes()) {
    const XmlElement element = node.AsElement();
    QString value;
    for (const XmlNode& child : element.ChildNodes())
      if (child.IsElement() && child.NodeName() == ServerProtocol::kParamValue) value = child.AsElement().Text();
    saved.emplace_back(element.GetAttribute(ServerProtocol::kName), value);
  }
  return saved;
}

// The echo page's entries of a save request, as the server would store them.
TStringValueList EchoEntries(const QString& request) {
  TStringValueList entries;
  for (const auto& [name, value] : SavedProperties(request))
    if (IsEchoName(name)) entries.SetValue(name, value);
  return entries;
}

// What a server that took the save answers to the next load: every property with its stored value.
QString LoadAnswerAfter(const QString& request) {
  XmlDocument answer = NewRequest(QStringLiteral("SYSPARAM"), QStringLiteral("load"));
  for (const auto& [name, value] : SavedProperties(request)) {
    XmlElement element = answer.DocumentElement().AppendElement(QStringLiteral("SYSPARAM"));
    element.SetAttribute(ServerProtocol::kName, name);
    AppendCDATAText(element, value);
  }
  return answer.XML();
}

// One dialog for the whole run: making sixteen pages for every input would leave little time
// for the inputs themselves.
struct Session {
  TClientStores stores;
  FuzzChannel channel;
  TSession session{stores, channel, 42};
  TOwned<TFuzzDialog> dialog;
};

Session* session = nullptr;

// The save request after a load of `answer`; nullopt when the load or the save was refused.
std::optional<QString> LoadAndSave(const QByteArray& answer) {
  session->channel.answer = answer;
  session->channel.saved.clear();
  try {
    session->dialog->LoadUserPropsFromServer();
    session->dialog->SaveUserPropsToServer();
  } catch (const Exception&) {
    return std::nullopt;
  }
  return session->channel.saved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartApplication();
  SetFormScale(1.0);
  session = new Session;
  session->dialog.reset(TStdCustomForm::Create<TFuzzDialog>(nullptr));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<QString> first = LoadAndSave(fuzz::Bytes(data, size));
  if (!first || first->isEmpty()) return 0;
  fuzz::Check(EchoEntries(*first) == session->dialog->echo->received, "what a page was given is saved exactly");
  // A page may save a value it reads differently next time (a list index that names no item goes
  // as "-1", read back as the default), so the dialog's saves settle one round later.
  const std::optional<QString> second = LoadAndSave(LoadAnswerAfter(*first).toUtf8());
  fuzz::Check(second.has_value(), "a load of the dialog's own save request is read");
  fuzz::Check(EchoEntries(*second) == EchoEntries(*first), "a page's values come back unchanged from its own save");
  const std::optional<QString> third = LoadAndSave(LoadAnswerAfter(*second).toUtf8());
  // What the session loaded travels with each value, so the requests' texts settle a round later than
  // what they store; what the server stores has settled.
  fuzz::Check(third.has_value() && SavedProperties(*third) == SavedProperties(*second),
              "a load of a settled save gives the same save");
  return 0;
}
