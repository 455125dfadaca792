#pragma once
// «Откуда это значение?»: the layers of one value (SitePolicies.h) and which of them is in force,
// as a list a person reads and a small window that shows it.
#include <QString>
#include <optional>

class QWidget;
class TControl;
class TStdUserPropFrame;

// What the page calls the control: its own caption (a check box, a radio button), else the label
// that focuses it, else the caption of the box around it, else its name.
QString BoundCaption(const TStdUserPropFrame& page, const TControl& control);

struct TValueLayers {
  QString caption;  // what the page calls the value
  QString path;     // "ClientParams/DocumentLog" or the property's name
  QString builtIn;
  std::optional<QString> siteDefault;
  QString siteDefaultSource;
  std::optional<QString> userValue;
  QString userValueWhere;  // client.ini, or the server
  bool locked = false;
  QString reason, lockSource;
  QString shown;        // what the controls hold now
  bool secret = false;  // a password: no value is listed
};

// Which layer is in force: the administrator's lock, the user's value, the site default, the built-in one.
QString LayerInForce(const TValueLayers& layers);
QString ValueLayersText(const TValueLayers& layers);
// A window of its own beside `parent`, closed by its button or Esc; it goes when closed.
QWidget* ShowValueLayers(QWidget* parent, const TValueLayers& layers);
