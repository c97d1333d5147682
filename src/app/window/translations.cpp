#include "app/window/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quira {

QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

Translations::Translations(const QLocale& locale) {
  // The locale's languages in its order of preference (LANGUAGE's list among them), each also without
  // its country: de_AT finds the German.
  ownInstalled_ = own_.load(locale, QStringLiteral("quira10"), QStringLiteral("_"), QStringLiteral(":/i18n")) &&
                  QCoreApplication::installTranslator(&own_);
  qtInstalled_ = qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QtTranslationsFolder()) &&
                 QCoreApplication::installTranslator(&qt_);
}

Translations::~Translations() {
  if (ownInstalled_) QCoreApplication::removeTranslator(&own_);
  if (qtInstalled_) QCoreApplication::removeTranslator(&qt_);
}

}  // namespace quira
