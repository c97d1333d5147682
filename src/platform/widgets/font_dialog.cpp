#include "platform/widgets/font_dialog.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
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

}  // namespace

FontDialog::FontDialog(QWidget* parent, const FontRequest& font) : FormDialog(parent), font_(font) {
  setWindowTitle(tr("Select a Font"));
  const QFontMetrics metrics(this->font());
  faces_ = new QListWidget(this);
  faces_->setMinimumSize(24 * metrics.averageCharWidth(), 7 * metrics.height());
  styles_ = new QListWidget(this);
  styles_->setMinimumSize(16 * metrics.averageCharWidth(), 7 * metrics.height());
  auto* facesLabel = new QLabel(tr("&Font:"), this);
  facesLabel->setBuddy(faces_);
  auto* stylesLabel = new QLabel(tr("Font St&yle:"), this);
  stylesLabel->setBuddy(styles_);
  auto* sampleBox = new QGroupBox(tr("Sample"), this);
  sample_ = new QLabel(QStringLiteral("AaBbYyZz"), sampleBox);
  sample_->setAlignment(Qt::AlignCenter);
  // Its text takes about half the height of its box.
  sample_->setFixedHeight(4 * metrics.height());
  sample_->setAccessibleName(tr("Sample"));
  (new QVBoxLayout(sampleBox))->addWidget(sample_);
  ok_ = MakeButton(tr("OK"), this, true);
  cancel_ = MakeButton(tr("Cancel"), this);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(facesLabel, 0, 0);
  grid->addWidget(stylesLabel, 0, 1);
  grid->addWidget(faces_, 1, 0);
  grid->addWidget(styles_, 1, 1);
  grid->addWidget(sampleBox, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  grid->addLayout(buttons, 3, 0, 1, 2);
  setTabOrder(faces_, styles_);
  setTabOrder(styles_, ok_);
  setTabOrder(ok_, cancel_);

  const QString current = QString::fromStdString(font.face);
  for (const std::string& face : OfferedFaces()) faces_->addItem(QString::fromStdString(face));
  QList<QListWidgetItem*> found = faces_->findItems(current, Qt::MatchFixedString);
  // A face that is not offered (one chosen on the command line, or gone from the system) still shows,
  // so that OK keeps it.
  if (found.isEmpty() && !current.isEmpty()) {
    faces_->insertItem(0, current);
    found = {faces_->item(0)};
  }
  if (!found.isEmpty()) faces_->setCurrentItem(found.front());
  FillStyles();
  connect(faces_, &QListWidget::currentRowChanged, this, [this] { FillStyles(); });
  connect(styles_, &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
  FinishForm();
}

void FontDialog::FillStyles() {
  QListWidget* list = styles();
  // The style selected so far is carried over to the new face; on the first call the list is still
  // empty, and the style comes from font_.
  const FaceStyle wanted = list->currentItem() != nullptr
                               ? static_cast<FaceStyle>(list->currentItem()->data(Qt::UserRole).toInt())
                               : StyleOf(font_);
  // Clearing and refilling would otherwise emit currentRowChanged and draw the sample from a
  // half-filled list. ShowSample() is called once at the end instead.
  const QSignalBlocker blocker(list);
  list->clear();
  const QListWidgetItem* face = faces()->currentItem();
  std::vector<FaceStyle> offered = face != nullptr ? StylesOf(face->text().toStdString()) : std::vector<FaceStyle>{};
  // Keeps at least one row in the list, even with no face selected.
  if (offered.empty()) offered.push_back(FaceStyle::Regular);
  for (FaceStyle style : offered) {
    auto* item = new QListWidgetItem(StyleText(style), list);
    item->setData(Qt::UserRole, static_cast<int>(style));
    if (style == wanted) list->setCurrentItem(item);
  }
  // The new face lacks the wanted style: with Bold wanted and only Regular and Italic offered,
  // Regular is selected, and it is what the next change of face carries over.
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
