#include "platform/vcl/LinkLabel.h"

#include <QLabel>
#include <QTextDocument>

TLinkLabel::TLinkLabel(TComponent* owner) : TWinControl(owner, new QLabel(NewControlWidgetParent())) {
  QLabel* label = LabelWidget();
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setOpenExternalLinks(false);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
  Connect(label, &QLabel::linkActivated, [this](const QString& link) {
    if (OnLinkClick) OnLinkClick(this, link);
  });
  SetBounds(0, 0, 200, 60);
}

QLabel* TLinkLabel::LabelWidget() const { return static_cast<QLabel*>(Widget()); }

// The caption is the words as read, so that a screen reader (and whatever names controls by their
// captions) hears no markup; the widget shows the links.
void TLinkLabel::SetCaption(const QString& caption) {
  QTextDocument text;
  text.setHtml(caption);
  TWinControl::SetCaption(text.toPlainText().simplified());
  LabelWidget()->setText(caption);
}

IMPLEMENT_EMPTY_CLASS_INFO(TLinkLabel, TWinControl)
