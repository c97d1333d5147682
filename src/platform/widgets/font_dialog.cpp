#include "platform/widgets/font_dialog.h"

#include <QFontDatabase>
#include <algorithm>
#include <string_view>

#include "platform/qt/face_list.h"
#include "platform/qt/qt_fonts.h"
#include "platform/text_encoding.h"

namespace quira::platform {
namespace {

QString StyleText(FaceStyle style) {
  switch (style) {
    case FaceStyle::Regular:
      return QObject::tr("Regular");
    case FaceStyle::Bold:
      return QObject::tr("Bold");
    case FaceStyle::Italic:
      return QObject::tr("Italic");
    case FaceStyle::BoldItalic:
      return QObject::tr("Bold Italic");
  }
  return {};
}

// The sample's control: the template keeps it hidden, for the dialog to show it as it draws it.
const ControlTemplate& SampleControl(const DialogTemplate& form) {
  return *std::find_if(form.controls.begin(), form.controls.end(),
                       [](const ControlTemplate& control) { return control.id == ID_SAMPLE; });
}

}  // namespace

FontDialog::FontDialog(QWidget* parent, const FontRequest& font)
    : FontDialog(parent, font, *FindDialogTemplate("FontDlg")) {}

FontDialog::FontDialog(QWidget* parent, const FontRequest& font, const DialogTemplate& form)
    : TemplateDialog(form, parent), font_(font) {
  QListWidget* list = faces();
  const QString current = QString::fromStdString(font.face);
  for (const std::string& face : OfferedFaces()) list->addItem(QString::fromStdString(face));
  QList<QListWidgetItem*> found = list->findItems(current, Qt::MatchFixedString);
  // A face that is not offered (one chosen on the command line, or gone from the system) still shows,
  // so that OK keeps it.
  if (found.isEmpty() && !current.isEmpty()) {
    list->insertItem(0, current);
    found = {list->item(0)};
  }
  if (!found.isEmpty()) list->setCurrentItem(found.front());
  // Its text takes about half the height of its box.
  const ControlTemplate& sample = SampleControl(form);
  sample_ = new QLabel(QString::fromUtf8(sample.text), this);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setGeometry(ToPixels(sample.x, sample.y, sample.width, sample.height));
  sample_->setAccessibleName(tr("Sample"));
  FillStyles();
  connect(list, &QListWidget::currentRowChanged, this, [this] { FillStyles(); });
  connect(styles(), &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
}

QListWidget* FontDialog::faces() const {
  return qobject_cast<QListWidget*>(Item(ID_FACES));
}

QListWidget* FontDialog::styles() const {
  return qobject_cast<QListWidget*>(Item(ID_STYLES));
}

void FontDialog::FillStyles() {
  QListWidget* list = styles();
  const FaceStyle wanted = list->currentItem() != nullptr
                               ? static_cast<FaceStyle>(list->currentItem()->data(Qt::UserRole).toInt())
                               : StyleOf(font_);
  const QSignalBlocker blocker(list);
  list->clear();
  const QListWidgetItem* face = faces()->currentItem();
  std::vector<FaceStyle> offered = face != nullptr ? StylesOf(face->text().toStdString()) : std::vector<FaceStyle>{};
  if (offered.empty()) offered.push_back(FaceStyle::Regular);
  for (FaceStyle style : offered) {
    auto* item = new QListWidgetItem(StyleText(style), list);
    item->setData(Qt::UserRole, static_cast<int>(style));
    if (style == wanted) list->setCurrentItem(item);
  }
  if (list->currentItem() == nullptr) list->setCurrentRow(0);
  ShowSample();
}

FontRequest FontDialog::Chosen() const {
  FontRequest chosen = font_;
  if (const QListWidgetItem* face = faces()->currentItem()) {
    const QByteArray name = face->text().toUtf8();
    SetFaceName(chosen, std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    const bool fixed = QFontDatabase::isFixedPitch(QFontInfo(QFont(face->text())).family());
    // A proportional face keeps the kind of the face it replaces, which a stand-in is looked for by.
    if (fixed) chosen.kind = FaceKind::Fixed;
  }
  if (const QListWidgetItem* style = styles()->currentItem()) {
    SetStyle(chosen, static_cast<FaceStyle>(style->data(Qt::UserRole).toInt()));
  }
  return chosen;
}

void FontDialog::ShowSample() {
  FontRequest shown = Chosen();
  shown.height = 0;
  QFont font = RealiseFont(shown, logicalDpiY());
  font.setPixelSize(std::max(8, sample_->height() / 2));
  sample_->setFont(font);
}

bool QtFontChooser::Choose(QWidget* parent, FontRequest& font) {
  FontDialog dialog(parent, font);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog changes only the face and its style: the size stays the caller's.
  font = dialog.Chosen();
  return true;
}

}  // namespace quira::platform
