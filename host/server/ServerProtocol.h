#pragma once
// The channel's protocol: the documents exchanged with an application server, the XML they are
// made of, and the error a failed request raises. Every back end answers all of it.
//
// Requests and answers. A request is a REFERENCE element naming the reference (ref_name, letter case
// ignored) and the action; the answer is a RESULT element carrying both back. Values travel as CDATA
// (see PutTextCDATA), record fields as attributes.
//
//   load user properties  <REFERENCE ref_name="SYSPARAM" action="load"><SYSPARAM NAME="key"/>...</REFERENCE>
//     -> <RESULT ref_name="SYSPARAM" action="load"><SYSPARAM NAME="Key">value</SYSPARAM>...</RESULT>
//     One element per asked key that the session's user has, in the order asked; NAME as stored
//     (keys match ignoring letter case). Keys the server does not hold are left out. Values go out
//     exactly as stored; a stored value that is not UTF-8, or holds a character XML cannot carry,
//     fails the request with a message naming its key and the user.
//   save user properties  <REFERENCE ref_name="SYSPARAM" action="save">
//                           <SYSPARAM NAME="key" SYSUSER_ID="7" CHANGED="0"><PARAM_VALUE>value</PARAM_VALUE>
//                           <LOADED_VALUE>value at the opening</LOADED_VALUE></SYSPARAM>...
//     -> <RESULT ref_name="SYSPARAM" action="save" COUNT="n"/>
//     One transaction, merged per key with what other sessions of the user saved meanwhile (a
//     stored key keeps its spelling). CHANGED="1", or no CHANGED at all: the key is inserted or its
//     value replaced, so of two sessions changing one key the later save wins. CHANGED="0": the
//     session did not change the value, so it replaces only the value LOADED_VALUE names (the one
//     the session's load gave), and without a LOADED_VALUE (no row at the opening) it is inserted
//     only where there is still no row. LOADED_AS_VALUE="1" in place of a LOADED_VALUE says that
//     the session loaded exactly PARAM_VALUE, so that a value sent back as it was loaded travels
//     once rather than twice; it means the same as a LOADED_VALUE of that text. SYSUSER_ID must be
//     the session's user: an element for anyone else fails the whole request, and nothing of it is
//     written; so does a save of a user who may only view his properties, and one beyond the
//     limits of what one user keeps (UserPropertyLimits.h). SAVE_ID="…" on the REFERENCE (32
//     lowercase hex digits) names the save: the server records it for the session's user in the same
//     transaction, so that whoever prepared something else under that name can ask afterwards, and
//     its history records carry it.
//     The history (ServerHistory.h): the REFERENCE may say WORKSTATION="host name" and HOW="dialog"
//     (the default), "import" or "copy"; beside the SYSPARAM elements, <CLIENTPARAM NAME="Store/Key"><PARAM_VALUE>after</PARAM_VALUE>
//     <LOADED_VALUE>before</LOADED_VALUE></CLIENTPARAM> names a client parameter the same OK writes
//     to the workstation's client.ini (no LOADED_VALUE: it had none). COUNT counts SYSPARAM only.
//   history               <REFERENCE ref_name="SYSPARAM" action="history"/>
//     -> <RESULT ref_name="SYSPARAM" action="history"><CHANGE ID="9" SAVE_ID=".." AT="2027-01-03T14:26:25.123Z"
//          KIND="SYSPARAM" NAME="Key" WORKSTATION=".." HOW="dialog" APPLIED="1"><BEFORE>value</BEFORE>
//          <AFTER>value</AFTER></CHANGE>...</RESULT>
//     The session user's records, newest first; KIND="CLIENTPARAM" for a client parameter; no BEFORE
//     where there was no value before.
//   not applied           <REFERENCE ref_name="SYSPARAM" action="notapplied" SAVE_ID=".."/>
//     -> <RESULT ref_name="SYSPARAM" action="notapplied" COUNT="n"/>
//     client.ini could not be put in place after the save committed: its client parameter records
//     say APPLIED="0" from now on.
//   was a save committed  <REFERENCE ref_name="SYSPARAM" action="saved" SAVE_ID="…"/>
//     -> <RESULT ref_name="SYSPARAM" action="saved" SAVED="1"/>
//     SAVED="1" when a save of the session's user with that SAVE_ID was committed, "0" otherwise.
//     A server keeps the records of each user's latest saves (kKeptSaveRecords).
//   access mode           <REFERENCE ref_name="USERPROP" action="access"/>
//     -> <RESULT ref_name="USERPROP" action="access" ACCESS_MODE="3"/>
//     The session user's mode for that reference; 0 when none is recorded. A stored mode that is not
//     a whole number from 0 to 255 fails the request: it grants nothing.
//   record lists          <REFERENCE ref_name="USERCERT" action="list"/>
//     -> <RESULT ref_name="USERCERT" action="list"><USERCERT ID="1" SERIALNUMBER=".." SUBJECT=".."
//          ISSUER=".." VALID_TO=".."/>...</RESULT>           (the session user's certificates)
//                         <REFERENCE ref_name="MSGSITE" action="list"/>
//     -> <RESULT ref_name="MSGSITE" action="list"><MSGSITE ID="1" NAME=".." URL=".."/>...</RESULT>
//     Records in the order they were added.
//   site policies         <REFERENCE ref_name="USERPROP" action="policy"/>
//     -> <RESULT ref_name="USERPROP" action="policy"><POLICY NAME="ClientParams/DocumentLog" LOCKED="1"
//          REASON=".." SOURCE=".." HAS_VALUE="1">value</POLICY>...</RESULT>
//     The server's rules for every user (host/stores/SitePolicies.h): NAME a key's path or a group
//     ending in "*", the value as CDATA where HAS_VALUE="1". The embedded server answers from the
//     workstation's policy files, the shared one from its policy table.
//
// A request that is not XML, has an unknown reference or action, or an element out of place raises
// EServerError and changes nothing.
#include <QString>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/RuntimeExport.h"
#include "platform/xml/XmlDocument.h"

// The names the documents above are made of, written once for the dialog, the host and every back end.
namespace ServerProtocol {
inline const QString kReference = QStringLiteral("REFERENCE");  // a request's root
inline const QString kResult = QStringLiteral("RESULT");        // an answer's root
inline const QString kRefName = QStringLiteral("ref_name");
inline const QString kAction = QStringLiteral("action");
inline const QString kLoad = QStringLiteral("load");
inline const QString kSave = QStringLiteral("save");
inline const QString kAccess = QStringLiteral("access");
inline const QString kList = QStringLiteral("list");
// The reference of user properties, and the element of each in its requests and answers.
inline const QString kSysParam = QStringLiteral("SYSPARAM");
inline const QString kName = QStringLiteral("NAME");
inline const QString kSysUserId = QStringLiteral("SYSUSER_ID");
inline const QString kParamValue = QStringLiteral("PARAM_VALUE");
inline const QString kChanged = QStringLiteral("CHANGED");
inline const QString kLoadedValue = QStringLiteral("LOADED_VALUE");
inline const QString kLoadedAsValue = QStringLiteral("LOADED_AS_VALUE");
inline const QString kCount = QStringLiteral("COUNT");
inline const QString kAccessMode = QStringLiteral("ACCESS_MODE");
inline const QString kUserProp = QStringLiteral("USERPROP");
inline const QString kPolicyAction = QStringLiteral("policy");
inline const QString kPolicy = QStringLiteral("POLICY");
inline const QString kLocked = QStringLiteral("LOCKED");
inline const QString kReason = QStringLiteral("REASON");
inline const QString kSource = QStringLiteral("SOURCE");
inline const QString kHasValue = QStringLiteral("HAS_VALUE");
// The history of a user's values.
inline const QString kHistory = QStringLiteral("history");
inline const QString kNotApplied = QStringLiteral("notapplied");
inline const QString kClientParam = QStringLiteral("CLIENTPARAM");
inline const QString kWorkstation = QStringLiteral("WORKSTATION");
inline const QString kHow = QStringLiteral("HOW");
inline const QString kChange = QStringLiteral("CHANGE");
inline const QString kId = QStringLiteral("ID");
inline const QString kAt = QStringLiteral("AT");
inline const QString kKind = QStringLiteral("KIND");
inline const QString kApplied = QStringLiteral("APPLIED");
inline const QString kBefore = QStringLiteral("BEFORE");
inline const QString kAfter = QStringLiteral("AFTER");
// The save's identifier.
inline const QString kSaveId = QStringLiteral("SAVE_ID");
inline const QString kSavedAction = QStringLiteral("saved");
inline const QString kSaved = QStringLiteral("SAVED");
// How many of a user's latest saves a server remembers by their SAVE_ID: far more than a crash
// leaves unsettled, since every opening and save settles them.
inline constexpr int kKeptSaveRecords = 100;
}  // namespace ServerProtocol

// An empty request: <REFERENCE ref_name="refName" action="action"/>.
USERPROP_RUNTIME_EXPORT XmlDocument NewRequest(const QString& refName, const QString& action);

// A request failed: no channel, a refused request, or what the server itself said.
USERPROP_DECLARE_EXCEPTION(EServerError, Exception)
// A save whose answer never came (the connection broke, or the answer came too late): the server
// may or may not have done it, and nobody on this side can tell. The same save sent again makes sure.
USERPROP_DECLARE_EXCEPTION(ESaveOutcomeUnknown, EServerError)

// The answer's text as a document; raises EDOMError, saying where, when the text is not XML.
USERPROP_RUNTIME_EXPORT XmlDocument ParseResult(const QString& text);
// The same for the answer's UTF-8 text, which the document takes over and keeps as its tree.
USERPROP_RUNTIME_EXPORT XmlDocument ParseResultUtf8(QByteArray text);

// The attribute's value; the empty string when the element has no such attribute.
USERPROP_RUNTIME_EXPORT QString GetStrAttr(const XmlElement& element, const QString& name);

// Stores the text under a new child element `name` as CDATA, so that the child's Text() gives it back
// exactly. What CDATA cannot hold is laid out beside it: "]]>" is split across two sections and a
// carriage return, which a reader would fold into a line feed, goes between sections as a character
// reference. A character that XML cannot carry at all raises EDOMError before the element is touched.
USERPROP_RUNTIME_EXPORT void PutTextCDATA(XmlElement element, const QString& name, const QString& text);

// The same layout, appended to the element itself.
USERPROP_RUNTIME_EXPORT void AppendCDATAText(XmlElement element, const QString& text);
