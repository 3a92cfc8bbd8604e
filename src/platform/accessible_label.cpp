#include "platform/accessible_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocument>

#include "platform/accessible_text.h"

namespace qdr::ui {
namespace {

const char kNewsProperty[] = "qdrReadAsNews";

// Labels as Qt shows them; one named apart from its text (a status pane, an address shown
// beside its caption) is called by its name and its text ("Serial: 12345678"), its text
// also being its value, so that neither is lost: readers speak a label's name, not its text.
class LabelInterface : public QAccessibleWidget, public QAccessibleImageInterface {
 public:
  explicit LabelInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::Role role() const override {
    if (!label()->pixmap().isNull() || !label()->picture().isNull()) return QAccessible::Graphic;
    if (widget()->property(kNewsProperty).toBool()) return QAccessible::Notification;
#if QT_CONFIG(movie)
    if (label()->movie() != nullptr) return QAccessible::Animation;
#endif
    return QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const bool named = !widget()->accessibleName().isEmpty();
    if (t == QAccessible::Name && !named) {
      const QString shown = ShownText();
      return shown.isEmpty() ? QAccessibleWidget::text(t) : shown;
    }
    if (t == QAccessible::Value) return named ? ValueText() : QString();
    if (t == QAccessible::Name && named) {
      const QString value = ValueText();
      const QString name = widget()->accessibleName();
      return value.isEmpty() ? name : name + QLatin1String(": ") + value;
    }
    return QAccessibleWidget::text(t);
  }

  // a named label reads the pictures on it in its name, so they are not read again
  int childCount() const override { return Named() ? 0 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override { return Named() ? nullptr : QAccessibleWidget::child(index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return Named() ? -1 : QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override { return Named() ? nullptr : QAccessibleWidget::childAt(x, y); }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Labelled) && label()->buddy() != nullptr) {
      if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label()->buddy()))
        related.append({buddy, QAccessible::Labelled});
    }
    return related;
  }

  QString imageDescription() const override { return widget()->toolTip(); }
  QSize imageSize() const override { return label()->pixmap().deviceIndependentSize().toSize(); }
  QPoint imagePosition() const override {
    return label()->pixmap().isNull() ? QPoint() : widget()->mapToGlobal(QPoint(0, 0));
  }

 private:
  QLabel* label() const { return static_cast<QLabel*>(widget()); }
  bool Named() const { return !widget()->accessibleName().isEmpty(); }

  // the text as it reads, without markup; a buddy's key mark dropped
  QString ShownText() const {
    QString text = label()->text();
    const Qt::TextFormat format = label()->textFormat();
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
      QTextDocument document;
      document.setHtml(text);
      text = document.toPlainText();
    } else if (format == Qt::MarkdownText) {
      QTextDocument document;
      document.setMarkdown(text);
      text = document.toPlainText();
    }
    return label()->buddy() != nullptr ? WithoutMnemonic(text) : text;
  }

  // the text, or for a label that shows only pictures placed on it, the pictures' names
  QString ValueText() const {
    const QString shown = ShownText();
    if (!shown.isEmpty()) return shown;
    QStringList pictures;
    for (const QLabel* picture : label()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (picture->isVisibleTo(label()) && !picture->pixmap().isNull() && !picture->accessibleName().isEmpty())
        pictures << picture->accessibleName();
    }
    return pictures.join(QLatin1String(", "));
  }
};

}  // namespace

QAccessibleInterface* MakeLabelInterface(QWidget* widget) { return new LabelInterface(widget); }

void ReadAsNews(QLabel* label) { label->setProperty(kNewsProperty, true); }

void TellReadersTextChanged(QLabel* label) {
  if (!label->accessibleName().isEmpty()) {  // else QLabel said so itself
    QAccessibleEvent renamed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  // news shows anew, which a reader announces
  if (label->property(kNewsProperty).toBool() && label->isVisible() && !label->text().isEmpty()) {
    QAccessibleEvent shown(label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
}

}  // namespace qdr::ui
