#pragma once
// A text with links: its caption is rich text in which `<a href="address">words</a>` is a link. The
// user follows one with a click, or with the focus on the text by Tab to the link and Enter; then
// OnLinkClick runs with the link's address. What an address means is the owner's.
#include <QString>
#include <functional>

#include "platform/vcl/Controls.h"

class QLabel;

using TLinkClickEvent = std::function<void(TObject* Sender, const QString& Link)>;

class USERPROP_RUNTIME_EXPORT TLinkLabel : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TLinkLabel(TComponent* owner);

  // Rich text; Caption() gives back its words without the markup.
  void SetCaption(const QString& caption) override;
  QLabel* LabelWidget() const;

  TLinkClickEvent OnLinkClick;
};
