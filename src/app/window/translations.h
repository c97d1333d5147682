#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace quira {

// The folder that Qt's own translations (its dialogs' buttons, the file dialog) are installed in.
QString QtTranslationsFolder();

// The program's translation and Qt's own for locale, installed on the application for as long as this
// lives. A language with none of its own leaves the interface in English; Qt's may still be found.
class Translations {
 public:
  explicit Translations(const QLocale& locale = QLocale());
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  // Whether the program's own translation for the locale was found and installed.
  bool own() const { return ownInstalled_; }
  // Whether Qt's own translation for the locale was found and installed.
  bool qt() const { return qtInstalled_; }

 private:
  QTranslator own_;
  QTranslator qt_;
  bool ownInstalled_ = false;
  bool qtInstalled_ = false;
};

}  // namespace quira
