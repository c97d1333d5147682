#include "platform/widgets/font_dialog.h"

#include <QFontDatabase>
#include <cstring>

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

// The sample's cell: the box of its template control, of which the text takes about half the height.
constexpr int kSampleX = 14;
constexpr int kSampleY = 85;
constexpr int kSampleWidth = 152;
constexpr int kSampleHeight = 37;

}  // namespace

FontDialog::FontDialog(QWidget* parent, const LogFont& font)
    : TemplateDialog(*FindDialogTemplate("FontDlg"), parent), font_(font) {
  QListWidget* list = faces();
  const QString current = QString::fromUtf8(font.lfFaceName);
  for (const std::string& face : OfferedFaces()) list->addItem(QString::fromStdString(face));
  QList<QListWidgetItem*> found = list->findItems(current, Qt::MatchFixedString);
  // A face that is not offered (one chosen on the command line, or gone from the system) still shows,
  // so that OK keeps it.
  if (found.isEmpty() && !current.isEmpty()) {
    list->insertItem(0, current);
    found = {list->item(0)};
  }
  if (!found.isEmpty()) list->setCurrentItem(found.front());
  sample_ = new QLabel(QStringLiteral("AaBbYyZz"), this);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setGeometry(ToPixels(kSampleX, kSampleY, kSampleWidth, kSampleHeight));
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

LogFont FontDialog::Chosen() const {
  LogFont chosen = font_;
  if (const QListWidgetItem* face = faces()->currentItem()) {
    const QByteArray name = face->text().toUtf8();
    // The field holds 31 bytes: a longer name is cut between characters.
    const std::size_t kept =
        CutAtCharacter(name.constData(), static_cast<std::size_t>(name.size()), sizeof chosen.lfFaceName - 1);
    std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
    std::memcpy(chosen.lfFaceName, name.constData(), kept);
    const bool fixed = QFontDatabase::isFixedPitch(QFontInfo(QFont(face->text())).family());
    chosen.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | (font_.lfPitchAndFamily & 0xF0));
  }
  if (const QListWidgetItem* style = styles()->currentItem()) {
    SetStyle(chosen, static_cast<FaceStyle>(style->data(Qt::UserRole).toInt()));
  }
  chosen.lfCharSet = 0;
  return chosen;
}

void FontDialog::ShowSample() {
  LogFont shown = Chosen();
  shown.lfHeight = 0;
  QFont font = RealiseFont(shown, logicalDpiY());
  font.setPixelSize(std::max(8, sample_->height() / 2));
  sample_->setFont(font);
}

bool QtFontChooser::Choose(OwnerWindow& owner, LogFont& font) {
  FontDialog dialog(dynamic_cast<QWidget*>(&owner), font);
  if (dialog.exec() != QDialog::Accepted) return false;
  const LogFont chosen = dialog.Chosen();
  // The size the dialog started from is the caller's, as the face and style are the user's.
  std::memcpy(font.lfFaceName, chosen.lfFaceName, sizeof font.lfFaceName);
  font.lfWeight = chosen.lfWeight;
  font.lfItalic = chosen.lfItalic;
  font.lfCharSet = chosen.lfCharSet;
  font.lfPitchAndFamily = chosen.lfPitchAndFamily;
  return true;
}

}  // namespace quira::platform
