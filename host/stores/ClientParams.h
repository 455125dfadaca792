#pragma once
// The client's own settings: document processing, the document log window, grids, mail. One
// instance lives for the session (see ClientStores.h); getters and setters only keep the value, and
// the host writes them to client.ini when it chooses to.
#include "host/stores/StoreKey.h"
#include "host/stores/StoreValues.h"
#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

// Kind, name (the accessors' and the client.ini key's) and initial value of each; the colours'
// initial values are system colours of the platform, declared in the class.
#define USERPROP_CLIENT_PARAMS(VALUE)                                                            \
  VALUE(Bool, ShowDocNumberIfItIsChangedByServer, true)                                          \
  VALUE(Bool, DocumentLog, true)                                                                 \
  VALUE(Bool, DocumentTaskLog, true)                                                             \
  VALUE(Bool, SaveDocLogToFile, false)                                                           \
  VALUE(Bool, ShowCreatedDocuments, true)                                                        \
  VALUE(Bool, RequireConfirmForTackAction, true)                                                 \
  VALUE(Bool, RequireConfirmForAloneAction, false)                                               \
  VALUE(Bool, AutoSaveDocBeforeAction, true)                                                     \
  VALUE(Bool, ShowProcessJobForm, true)                                                          \
  VALUE(Bool, GridShowToolTips, true)                                                            \
  VALUE(Bool, GridShowTitleToolTips, true)                                                       \
  VALUE(Bool, GridMultilineTitles, false)                                                        \
  VALUE(Bool, DocumentLogAlwaysOnTop, false)                                                     \
  VALUE(Bool, ShowDocumentLogOnStart, false)                                                     \
  VALUE(Bool, DocumentLogShowTime, true)                                                         \
  VALUE(Bool, StickDocumentLogBottomOnShow, false)                                               \
  VALUE(Bool, ShowDialogueOnExit, true)                                                          \
  /* Above 0: processing turns asynchronous after that many seconds; 0 or below: it does not, */ \
  /* and the magnitude keeps the wait time last entered. */                                      \
  VALUE(Int, DocExecutionTimeout, -10)                                                           \
  /* Seconds between key presses that still extend a search by typing in a grid column. */       \
  VALUE(Int, GridInplaceSearchTimeOut, 2)                                                        \
  /* Minutes between checks for new mail. */                                                     \
  VALUE(Int, CheckMailTimeInterval, 5)                                                           \
  VALUE(Color, FooterColor, kBtnFace)                                                            \
  VALUE(Color, FooterFontColor, kWindowText)                                                     \
  VALUE(Color, EnabledForEditColumnColor, kWindow)                                               \
  VALUE(Color, DisabledForEditColumnColor, kBtnFace)                                             \
  VALUE(Color, GridReadOnlyColumnColor, kWindow)                                                 \
  VALUE(Color, FilterPanelColor, kInfoBk)                                                        \
  VALUE(Color, GridLinesColor, clDefault)

class USERPROP_RUNTIME_EXPORT TClientParams {
public:
  TClientParams() = default;
  // Never copied: a page that took a copy by mistake would save into it.
  TClientParams(const TClientParams&) = delete;
  TClientParams& operator=(const TClientParams&) = delete;
  TClientParams(TClientParams&&) = default;
  TClientParams& operator=(TClientParams&&) = default;

  USERPROP_CLIENT_PARAMS(USERPROP_STORE_ACCESSORS)

  // Whether the document log window can be kept at the bottom of the screen here. The host decides;
  // pages only read it.
  bool StickDocumentLogBottomAvailable = true;

private:
  // System colours of the platform (the high byte marks them).
  static constexpr TColor kWindow = 0xFF000005, kWindowText = 0xFF000008, kBtnFace = 0xFF00000F, kInfoBk = 0xFF000018;

  USERPROP_CLIENT_PARAMS(USERPROP_STORE_MEMBER)
};

// The instance the host installed; raises EStoreError when there is none.
USERPROP_RUNTIME_EXPORT TClientParams& ClientParams();
extern template class TInstalled<TClientParams>;  // installed for a session by ClientStoresScope

// The key of each value, for what binds a control to it (StoreKey.h).
namespace ClientParamKeys {
#define USERPROP_CLIENTPARAMS_KEY(Kind, Name, initial) USERPROP_STORE_KEY(ClientParams, TClientParams, Kind, Name)
USERPROP_CLIENT_PARAMS(USERPROP_CLIENTPARAMS_KEY)
#undef USERPROP_CLIENTPARAMS_KEY
}  // namespace ClientParamKeys
