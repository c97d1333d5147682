#include "platform/qt/face_list.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>

#include "platform/qt/qt_fonts.h"

namespace quira::platform {

namespace {

// Windows faces whose names the system maps to metric twins; offered by the names the program's
// documents and settings use.
constexpr const char* kWindowsFaces[] = {"Arial", "Times New Roman", "Courier New"};

// The family that fontconfig gives a face name, and whether the system has it at all.
QString FamilyOf(const QString& face) {
  return QFontInfo(QFont(face)).family();
}

// A face of symbols may claim Latin and have no letter of it: it must have the letters of text, from its
// own glyphs rather than through another face.
bool IsOfferable(const QString& family) {
  if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isScalable(family)) return false;
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  if (!systems.contains(QFontDatabase::Latin) || systems.contains(QFontDatabase::Symbol)) return false;
  QFont font(family);
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setPixelSize(100);
  return AverageTextAdvance(font) > 0;
}

}  // namespace

std::vector<std::string> OfferedFaces() {
  QStringList faces;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
    // A family that more than one foundry makes is listed once a foundry, "C059 [urw]": by its name it
    // is the one that the system prefers.
    if (IsOfferable(family)) faces << family.section(QStringLiteral(" ["), 0, 0);
  }
  for (const char* windowsFace : kWindowsFaces) {
    const QString face = QString::fromLatin1(windowsFace);
    const QString twin = FamilyOf(face);
    if (!faces.contains(face, Qt::CaseInsensitive) && twin != face && faces.contains(twin)) faces << face;
  }
  faces.removeDuplicates();
  std::sort(faces.begin(), faces.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(faces.size()));
  for (const QString& face : faces) names.push_back(face.toStdString());
  return names;
}

std::vector<FaceStyle> StylesOf(const std::string& face) {
  QString family = QString::fromStdString(face);
  if (!QFontDatabase::hasFamily(family)) family = FamilyOf(family);
  bool has[4] = {};
  for (const QString& style : QFontDatabase::styles(family)) {
    const bool bold = QFontDatabase::weight(family, style) >= QFont::DemiBold;
    const bool italic = QFontDatabase::italic(family, style);
    has[static_cast<int>(StyleFor(bold, italic))] = true;
  }
  std::vector<FaceStyle> styles;
  for (FaceStyle style : {FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic}) {
    if (has[static_cast<int>(style)]) styles.push_back(style);
  }
  return styles;
}

}  // namespace quira::platform
