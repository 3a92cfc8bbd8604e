#include "pages/template_page.h"

#include "resources/dialog_builder.h"

namespace qdr::ui {

TemplatePage::TemplatePage(int templateId, QWidget* parent) : QWidget(parent) {
  const DialogTemplate& dialog = Template(templateId);
  BuildControls(dialog, this);
  templateSize_ = TemplateSize(dialog, font());
  resize(templateSize_);
  setAutoFillBackground(true);  // a page covers whatever page lay there before
  hide();
}

QWidget* TemplatePage::ControlById(int id) const { return FindControl(const_cast<TemplatePage*>(this), id); }

}  // namespace qdr::ui
