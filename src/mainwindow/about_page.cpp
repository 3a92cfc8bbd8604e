#include "mainwindow/about_page.h"

#include <QCoreApplication>
#include <QLabel>

#include "mainwindow/pictures.h"
#include "resources/dialog_builder.h"

namespace qdr::ui {
namespace {
// what a screen reader calls the pictures, by their number
QString PictureName(int pictureId) {
  switch (pictureId) {
    case 154: return QCoreApplication::translate("CTab6", "Quadrel LED driver");
    case 155: return QCoreApplication::translate("CTab6", "Light motif");
    default: return {};
  }
}
}  // namespace

CTab6::CTab6(QWidget* parent) : TemplatePage(kAboutPageTemplate, parent) {
  // the pictures are the template's controls without an id; their text names the bitmap
  int unnamed = 0;
  for (const auto& control : Template(kAboutPageTemplate).controls) {
    if (control.id != -1) continue;
    const QString name = QStringLiteral("static_%1").arg(unnamed++);
    if (control.kind != ControlKind::Picture) continue;
    if (auto* picture = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly)) {
      const int pictureId = QString::fromUtf8(control.text).toInt();
      SetPicture(picture, Bitmap(pictureId));
      picture->setAccessibleName(PictureName(pictureId));
    }
  }
}

}  // namespace qdr::ui
