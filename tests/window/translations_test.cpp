// The window in German and in French, as a person in those locales sees it: the menus and their keys,
// the dialogs, the panel, the messages and the help page, every text whole.
#include "app/window/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/layout_table.h"
#include "app/status_display.h"
#include "app/window/help_window.h"
#include "app/window/layout_dialog.h"
#include "app/window/main_window.h"
#include "app/window/preview_window.h"
#include "app/window/print_dialog.h"
#include "app/window/status_panel.h"
#include "app/window/window_app.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "platform/report_error.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/form_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "platform/widgets/qt_message_presenter.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

namespace quira {

using testing::ChooseFromMenu;
using testing::Lines;
using testing::TestDriver;
using testing::WhenModal;

namespace {

// The key of a text's mnemonic, lower case; none when it has none.
std::optional<QChar> Mnemonic(const QString& text) {
  // The bound i + 1 < size keeps the look at the next character inside the text, so an '&' at the
  // very end counts as no mnemonic, and an empty text ends the loop at once. A doubled '&' is a
  // literal one and is stepped over as a pair: "Save && &Quit" passes the pair at 5 and 6, finds
  // the '&' at 8 and gives 'q'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    // Lower case, because the callers gather the keys in sets and Alt+D is one key whether the
    // text has "&D" or "&d".
    return text[i + 1].toLower();
  }
  return std::nullopt;
}

// The texts a person reads in the menus: each popup's title, then its items'.
std::vector<QStringList> MenuTexts(QMainWindow& window) {
  std::vector<QStringList> menus;
  for (QAction* popup : window.menuBar()->actions()) {
    // The title stands at index 0 and the items follow from 1; the menu test relies on this to
    // tell a key of the menu bar from a key inside a popup. Separators are left out, as they have
    // no text to compare.
    QStringList texts = {popup->text()};
    for (QAction* item : popup->menu()->actions()) {
      if (!item->isSeparator()) texts << item->text();
    }
    menus.push_back(texts);
  }
  return menus;
}

// Whether the text of widget shows whole in the width it was given: the text, without its mnemonic's '&',
// beside what the control draws around it.
bool Fits(const QWidget& widget, QString text) {
  // The order matters: the doubled '&' is parked as \x01 first, so that removing the single ones
  // does not take it too, and is then put back as the one '&' that is drawn. "R&&D &Co" becomes
  // "R\x01D &Co", then "R\x01D Co", then "R&D Co".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  // The pixels of the widget's width that its text cannot use. It stays 0 for a kind of widget not
  // handled below, such as a group box, whose title is then held against the full width.
  int chrome = 0;
  const QStyle& style = *widget.style();
  if (qobject_cast<const QCheckBox*>(&widget) != nullptr) {
    chrome = style.pixelMetric(QStyle::PM_IndicatorWidth) + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  } else if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    // The room that the style leaves for a button's text inside its bevel.
    QStyleOptionButton option;
    // initFrom takes over the button's present size and state, so the style gives the contents for
    // the width that the layout really gave. A button 90 wide with contents 78 wide has a chrome
    // of 12, and its text may take up to 78.
    option.initFrom(button);
    option.text = button->text();
    chrome = widget.width() - style.subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    // What a label's frame and margins take from its width.
    chrome = widget.width() - label->contentsRect().width();
  }
  // The text is measured as a single line in the widget's own font, so a label that wraps would
  // still have to fit unwrapped. An exact fit passes: a text of 80 with a chrome of 20 needs a
  // widget at least 100 wide.
  return QFontMetrics(widget.font()).horizontalAdvance(text) + chrome <= widget.width();
}

// The text as it was set, with its '&', since both Mnemonic and the expected lists need it. The
// QAbstractButton case covers push buttons, check boxes and radio buttons alike. Any other widget
// gives an empty text, which the dialog test skips, so what stands in an edit field is not judged.
QString TextOf(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  return {};
}

// Chooses the item of that object name from the popup at that index of the menu bar, with the keys that
// the language gives them: Alt and the popup's letter, then the item made current and Enter.
void ChooseItem(QMainWindow& window, int popup, const char* item) {
  QAction* bar = window.menuBar()->actions().at(popup);
  auto* action = window.findChild<QAction*>(QString::fromLatin1(item));
  QVERIFY(action != nullptr);
  QTest::keyClick(window.menuBar(), Mnemonic(bar->text())->toLatin1(), Qt::AltModifier);
  QTRY_VERIFY(bar->menu()->isVisible());
  bar->menu()->setActiveAction(action);
  QTest::keyClick(bar->menu(), Qt::Key_Return);
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyTableTextAndMessageHasATranslation_data();
  void everyTableTextAndMessageHasATranslation();
  void theMenusSpeakTheLanguageAndTheirKeysStayApart_data();
  void theMenusSpeakTheLanguageAndTheirKeysStayApart();
  void eachDialogSpeaksTheLanguageAndShowsItsTextsWhole_data();
  void eachDialogSpeaksTheLanguageAndShowsItsTextsWhole();
  void thePanelCountsInTheLanguage_data();
  void thePanelCountsInTheLanguage();
  void theListAndThePreviewWriteTheLanguagesDecimalMark_data();
  void theListAndThePreviewWriteTheLanguagesDecimalMark();
  void layoutPageShowsTheLanguagesDecimalMarkAndReadsBothMarks_data();
  void layoutPageShowsTheLanguagesDecimalMarkAndReadsBothMarks();
  void aMessageIsTranslatedAndKeepsItsCodeAndCaption_data();
  void aMessageIsTranslatedAndKeepsItsCodeAndCaption();
  void aJobsMessageIsSaidInTheLanguageAndStaysAsWrittenInEnglish_data();
  void aJobsMessageIsSaidInTheLanguageAndStaysAsWrittenInEnglish();
  void theHelpPageIsTheLanguagesOwnOrElseTheEnglishOne_data();
  void theHelpPageIsTheLanguagesOwnOrElseTheEnglishOne();
  void theQuestionAtTheStartIsAskedInTheLanguage_data();
  void theQuestionAtTheStartIsAskedInTheLanguage();
  void theShippedHelpPageNamesTheMenusAsTheWindowShowsThem_data();
  void theShippedHelpPageNamesTheMenusAsTheWindowShowsThem();

 private:
  // The interface in language from here on, Qt's own texts with it; translated says that the program has
  // a translation for it.
  void Speak(const QString& language, bool translated = true);
  void Make();

  std::unique_ptr<testing::TempDir> dir_;
  platform::Platform& platform() { return desktop_->platform(); }
  // Owns the platform that the window is built on, and the driver whose capabilities a test sets
  // and whose jobs it reads. platform() dereferences it, so that may be called only between init
  // and cleanup.
  std::unique_ptr<testing::DesktopServices> desktop_;
  std::unique_ptr<Translations> translations_;
  std::unique_ptr<MainWindow> window_;
};

void TranslationsTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  desktop_ = std::make_unique<testing::DesktopServices>();
}

void TranslationsTest::cleanup() {
  // The window goes first, as it was built on the platform that desktop_ owns and shows texts from
  // translations_. The folder goes last, after everything that may have a file of it open.
  window_.reset();
  translations_.reset();
  // The default locale belongs to the whole process. Without this, the next row would start in the
  // language of this one, and the menu test would take German texts for its English ones.
  QLocale::setDefault(QLocale::c());
  desktop_.reset();
  dir_.reset();
}

void TranslationsTest::Speak(const QString& language, bool translated) {
  // Translations is given no language, so the default locale has to be set before it is made.
  QLocale::setDefault(QLocale(language));
  translations_ = std::make_unique<Translations>();
  // For a language without a translation, such as the English rows, there is nothing to demand of
  // translations_; it is made all the same, so those rows run with the same set-up as the others.
  if (!translated) return;
  QVERIFY2(translations_->own(), qPrintable(language));
  // Qt's own, for its dialogs' buttons; installed by scripts/setup.
  QVERIFY2(translations_->qt(), qPrintable(QtTranslationsFolder()));
}

void TranslationsTest::Make() {
  Options options;
  // Device, driver and port, separated by commas.
  options.printer = "Test,TEST,port";
  window_ = std::make_unique<MainWindow>(platform(), options);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // Being exposed is not enough: the tests send keys to the window and its menu bar, and shortcuts
  // such as F1 and Alt with a letter work in the active window.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TranslationsTest::everyTableTextAndMessageHasATranslation_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("German") << "de";
  QTest::newRow("French") << "fr";
}

void TranslationsTest::everyTableTextAndMessageHasATranslation() {
  QFETCH(QString, language);
  QTranslator translator;
  QVERIFY(translator.load(QLocale(language), QStringLiteral("quira10"), QStringLiteral("_"), QStringLiteral(":/i18n")));
  // The texts that tables hold and the translators' tools find there: Layout Page's labels and the
  // messages of the failures.
  for (const LayoutField& field : kLayoutFields) {
    QVERIFY2(!translator.translate("quira::LayoutDialog", field.label).isEmpty(), field.label);
  }
  for (const platform::FailureText& entry : platform::FailureTexts()) {
    const std::string text(entry.text);
    QVERIFY2(!translator.translate("quira::platform::QtMessagePresenter", text.c_str()).isEmpty(), text.c_str());
  }
}

void TranslationsTest::theMenusSpeakTheLanguageAndTheirKeysStayApart_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("file");  // the File menu's title
  QTest::addColumn<int>("popupKey");  // the File menu's key, then Layout Page's
  QTest::addColumn<int>("itemKey");
  QTest::addColumn<QString>("caption");
  QTest::newRow("German") << "de"
                          << "&Datei" << int(Qt::Key_D) << int(Qt::Key_L) << "Seitenlayout";
  QTest::newRow("French") << "fr"
                          << "&Fichier" << int(Qt::Key_F) << int(Qt::Key_M) << "Mise en page";
}

void TranslationsTest::theMenusSpeakTheLanguageAndTheirKeysStayApart() {
  QFETCH(QString, language);
  QFETCH(QString, file);
  QFETCH(int, popupKey);
  QFETCH(int, itemKey);
  QFETCH(QString, caption);
  // Made before Speak, while the locale is still the C one, so these are the source texts that the
  // translated ones are held against.
  Make();
  const std::vector<QStringList> english = MenuTexts(*window_);
  const QString print = window_->printButton()->text();
  window_.reset();

  Speak(language);
  Make();
  const std::vector<QStringList> translated = MenuTexts(*window_);
  QCOMPARE(translated.size(), english.size());
  QCOMPARE(translated.front().front(), file);
  // The popups' keys, gathered across the whole menu bar. The set for the items starts afresh with
  // each popup, because the same letter may serve in two different menus.
  std::set<QChar> bar;
  for (std::size_t m = 0; m < translated.size(); ++m) {
    // Besides catching a lost item, this keeps english[m][i] below within range.
    QCOMPARE(translated[m].size(), english[m].size());
    std::set<QChar> keys;
    for (qsizetype i = 0; i < translated[m].size(); ++i) {
      const QString& text = translated[m][i];
      // Also fails for a translation that is spelled just like the English text, so a word that
      // both languages share would need another mnemonic to pass.
      QVERIFY2(text != english[m][i], qPrintable(text));
      // Alt and a letter reach each popup, and a letter each item of one.
      const std::optional<QChar> key = Mnemonic(text);
      QVERIFY2(key.has_value(), qPrintable(text));
      std::set<QChar>& among = i == 0 ? bar : keys;
      // insert reports false when the key is already there. With "&Datei" in the bar, 'd' is
      // taken, and a second title with "&D" or "&d" fails here.
      QVERIFY2(among.insert(*key).second, qPrintable(text));
    }
  }
  QVERIFY(window_->printButton()->text() != print);

  // The translated keys open the dialog, which speaks the language too.
  QString shown;
  // Arranged before the keys are sent, because a modal dialog can hold up the call that opens it
  // until it is closed. The Escape is what closes it.
  WhenModal([&shown](QWidget* modal) {
    shown = modal->windowTitle();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  ChooseFromMenu(*window_, static_cast<Qt::Key>(popupKey), 0, static_cast<Qt::Key>(itemKey));
  QTRY_COMPARE(shown, caption);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void TranslationsTest::eachDialogSpeaksTheLanguageAndShowsItsTextsWhole_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<int>("popup");             // the index in the menu bar
  QTest::addColumn<QString>("item");          // the item's name
  QTest::addColumn<int>("points");            // the desktop's font size; 0 is the default
  QTest::addColumn<QStringList>("expected");  // texts the dialog shows, its caption first
  const QStringList deLayout = {"Seitenlayout", "&Tabulatorweite", "&Spalten je Seite", "Abbrechen"};
  const QStringList frLayout = {"Mise en page", "&Tabulation", "&Colonnes par page", "Annuler"};
  const QStringList deFont = {"Schrift wählen", "&Schrift:", "Schrifts&til:", "Beispiel"};
  const QStringList frFont = {"Choisir une police", "&Police :", "St&yle :", "Aperçu"};
  const QStringList deSetup = {"Drucker einrichten", "&Drucker:", "&Ausrichtung:", "Abbrechen"};
  const QStringList frSetup = {"Configuration de l'imprimante", "&Imprimante :", "&Orientation :", "Annuler"};
  const QStringList dePrint = {
      "Drucken", "&Drucker:", "Seiten&bereich:", "Beid&seitig:", "Kopien s&ortieren", "Du&rchsuchen..."};
  const QStringList frPrint = {
      "Imprimer", "&Imprimante :", "&Pages :", "Recto &verso :", "&Assembler les copies", "Pa&rcourir..."};
  const QStringList deAbout = {"Über QUIRA10", "Die Entwickler von Quira 10", "Hilfe: quira10_de.html"};
  const QStringList frAbout = {"À propos de QUIRA10", "Les développeurs de Quira 10", "Aide : quira10_fr.html"};
  // A desktop's small font as well as its large one: the title bar's font stays as it is.
  for (int points : {0, 20, 7}) {
    const QString at = points == 0 ? QString() : QStringLiteral(" at %1 points").arg(points);
    QTest::newRow(qPrintable("German Layout Page" + at)) << "de" << 0 << "layoutPage" << points << deLayout;
    QTest::newRow(qPrintable("French Layout Page" + at)) << "fr" << 0 << "layoutPage" << points << frLayout;
    QTest::newRow(qPrintable("German Setup Printer" + at)) << "de" << 0 << "setupPrinter" << points << deSetup;
    QTest::newRow(qPrintable("French Setup Printer" + at)) << "fr" << 0 << "setupPrinter" << points << frSetup;
    QTest::newRow(qPrintable("German Body font" + at)) << "de" << 2 << "bodyFont" << points << deFont;
    QTest::newRow(qPrintable("French Body font" + at)) << "fr" << 2 << "bodyFont" << points << frFont;
    QTest::newRow(qPrintable("German Print" + at)) << "de" << 0 << "print" << points << dePrint;
    QTest::newRow(qPrintable("French Print" + at)) << "fr" << 0 << "print" << points << frPrint;
    QTest::newRow(qPrintable("German About" + at)) << "de" << 3 << "about" << points << deAbout;
    QTest::newRow(qPrintable("French About" + at)) << "fr" << 3 << "about" << points << frAbout;
  }
}

void TranslationsTest::eachDialogSpeaksTheLanguageAndShowsItsTextsWhole() {
  QFETCH(QString, language);
  QFETCH(int, popup);
  QFETCH(QString, item);
  QFETCH(int, points);
  QFETCH(QStringList, expected);
  const QFont font = QApplication::font();
  if (points > 0) {
    QFont large = font;
    large.setPointSize(points);
    QApplication::setFont(large);
  }
  Speak(language);
  Make();
  if (item == "print") {
    // The dialog offers all that it can for a document.
    desktop_->driver.jobCapabilities = {
        99, {platform::Sides::OneSided, platform::Sides::TwoSidedShortEdge}, true, true, true};
    window_->SetPrinterList(nullptr);
    window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  }
  QStringList texts;
  QStringList cut;
  QStringList clashes;
  std::set<QChar> keys;
  QString caption;
  int width = 0;
  int captionWidth = 0;
  WhenModal([&](QWidget* modal) {
    if (auto* print = qobject_cast<PrintDialog*>(modal)) {
      QTRY_VERIFY(!print->waitingForOffer() && !print->waitingForPrinters());
    }
    caption = modal->windowTitle();
    // The title bar, as wide as the dialog, holds the caption whole beside its icon and buttons.
    width = modal->width();
    captionWidth = platform::CaptionWidth(caption, modal->font());
    for (QWidget* child : modal->findChildren<QWidget*>()) {
      const QString text = TextOf(*child);
      if (text.isEmpty() || !child->isVisible()) continue;
      texts << text;
      if (!Fits(*child, text)) cut << text;
      // Alt and a letter reach each control of the dialog that has one, and only that one.
      if (const std::optional<QChar> key = Mnemonic(text); key && !keys.insert(*key).second) clashes << text;
    }
    if (const QByteArray folder = qgetenv("QUIRA10_SHOTS"); !folder.isEmpty()) {
      modal->grab().save(QString::fromLocal8Bit(folder) + "/" + QTest::currentDataTag() + ".png");
    }
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // Through the popup's menu, by the item that the popup holds.
  QMenu* menu = window_->menuBar()->actions().at(popup)->menu();
  QAction* action = window_->findChild<QAction*>(item);
  QVERIFY(action != nullptr);
  QTest::keyClick(window_->menuBar(), Mnemonic(window_->menuBar()->actions().at(popup)->text())->toLatin1(),
                  Qt::AltModifier);
  QTRY_VERIFY(menu->isVisible());
  menu->setActiveAction(action);
  QTest::keyClick(menu, Qt::Key_Return);
  QTRY_VERIFY(!caption.isEmpty());
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  QApplication::setFont(font);
  QCOMPARE(caption, expected.front());
  QVERIFY2(width >= captionWidth,
           qPrintable(QStringLiteral("%1 wide, the caption takes %2").arg(width).arg(captionWidth)));
  for (const QString& text : expected.mid(1)) QVERIFY2(texts.contains(text), qPrintable(texts.join(" | ")));
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
  QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(" | ")));
}

void TranslationsTest::thePanelCountsInTheLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QStringList>("words");  // of the tab size, the longest line, the lines
  QTest::newRow("German") << "de" << QStringList{"Tabulatorweite", "Max. Länge", "Zeilen"};
  QTest::newRow("French") << "fr" << QStringList{"Tabulation", "Long. max.", "Lignes"};
}

void TranslationsTest::thePanelCountsInTheLanguage() {
  QFETCH(QString, language);
  QFETCH(QStringList, words);
  Speak(language);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(1000))));
  const QString description = window_->panel()->accessibleDescription();
  const QFontMetrics metrics(window_->font());
  const CellSize cells = window_->cellSize();
  const QStringList counts = {"8 " + words[0], "25 " + words[1], "1001 " + words[2]};
  // The largest counts that the panel shows.
  const QStringList largest = {"60 " + words[0], "32767 " + words[1], "16382 " + words[2]};
  for (qsizetype i = 0; i < counts.size(); ++i) {
    QVERIFY2(description.contains(counts[i]), qPrintable(description));
    // The info column holds the largest counts whole, in the language's words.
    const QString& longest = largest[i];
    // The column begins 22 cells in and keeps one cell free at the right. With cells 8 wide and a
    // text of 120, the panel has to be at least 176 + 120 + 8 = 304 wide.
    QVERIFY2(22 * cells.width + metrics.horizontalAdvance(longest) + cells.width <= window_->panel()->width(),
             qPrintable(longest));
  }
}

void TranslationsTest::theListAndThePreviewWriteTheLanguagesDecimalMark_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("mark");
  QTest::addColumn<QString>("points");  // the word of the spoken rows
  QTest::newRow("German") << "de"
                          << ","
                          << "Punkt";
  QTest::newRow("French") << "fr"
                          << ","
                          << "points";
  QTest::newRow("English") << "en"
                           << "."
                           << "points";
}

void TranslationsTest::theListAndThePreviewWriteTheLanguagesDecimalMark() {
  QFETCH(QString, language);
  QFETCH(QString, mark);
  QFETCH(QString, points);
  Speak(language, language != QStringLiteral("en"));
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(1000))));
  QListWidget* list = window_->list();
  QVERIFY(list->count() >= 3);
  const CandidateList rows = ViewOf(window_->session()).candidates;
  QCOMPARE(list->count(), static_cast<int>(rows.rows.size()));
  // Each row as the command line lists it, its point the language's mark, and said with that mark too.
  const QRegularExpression said(QStringLiteral("^[^,]+, (\\d+)%1(\\d) %2, ")
                                    .arg(QRegularExpression::escape(mark), QRegularExpression::escape(points)));
  for (int i = 0; i < list->count(); ++i) {
    QString expected = QString::fromStdString(rows.rows[static_cast<std::size_t>(i)].text);
    QCOMPARE(expected.count(u'.'), 1);
    expected.replace(u'.', mark);
    QCOMPARE(list->item(i)->text(), expected);
    const QString spoken = list->item(i)->data(Qt::AccessibleTextRole).toString();
    const QRegularExpressionMatch match = said.match(spoken);
    QVERIFY2(match.hasMatch(), qPrintable(spoken));
    const int tenths = rows.rows[static_cast<std::size_t>(i)].numbers.points;
    QCOMPARE(match.captured(1).toInt() * 10 + match.captured(2).toInt(), tenths);
  }
  // The preview says the selected row's size in the same way.
  ChooseItem(*window_, 0, "printPreview");
  PreviewWindow* preview = window_->previewWindow();
  QVERIFY(preview != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(preview));
  const FitListNumbers& selected = rows.rows[static_cast<std::size_t>(rows.selected)].numbers;
  const QString size =
      QStringLiteral("%1%2%3 %4").arg(selected.points / 10).arg(mark).arg(selected.points % 10).arg(points);
  QVERIFY2(preview->layoutLabel()->text().contains(size), qPrintable(preview->layoutLabel()->text() + " / " + size));
  preview->close();
}

void TranslationsTest::layoutPageShowsTheLanguagesDecimalMarkAndReadsBothMarks_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QStringList>("shown");  // right margin, minimum points, top margin, title points
  QTest::addColumn<QStringList>("typed");  // the same fields
  QTest::addColumn<QList<int>>("stored");  // in dots of 300 dpi
  const QList<int> both = {450, 50, 150, 100};
  QTest::newRow("German, the comma and the point")
      << "de" << QStringList{",333", "10,080", ",333", "14,400"} << QStringList{"1,5", "12", "0.5", "24,0"} << both;
  QTest::newRow("French, the point and the comma")
      << "fr" << QStringList{",333", "10,080", ",333", "14,400"} << QStringList{"1.5", "12,0", ",5", "24"} << both;
  // A comma ends an English number, as it always did: 1,5 is 1 inch.
  QTest::newRow("English") << "en" << QStringList{".333", "10.080", ".333", "14.400"}
                           << QStringList{"1,5", "12", "0.5", "24.0"} << QList<int>{300, 50, 150, 100};
}

void TranslationsTest::layoutPageShowsTheLanguagesDecimalMarkAndReadsBothMarks() {
  QFETCH(QString, language);
  QFETCH(QStringList, shown);
  QFETCH(QStringList, typed);
  QFETCH(QList<int>, stored);
  Speak(language, language != QStringLiteral("en"));
  Make();
  const char* const names[] = {"right-margin", "min-points", "top-margin", "title-points"};
  QStringList texts;
  bool accepted = false;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<LayoutDialog*>(modal);
    QVERIFY(dialog != nullptr);
    for (qsizetype i = 0; i < 4; ++i) {
      auto* field = qobject_cast<QLineEdit*>(dialog->field(names[i]));
      QVERIFY(field != nullptr);
      texts << field->text();
      // Typed as a person types: everything in it selected, then the keys.
      field->setFocus();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, typed[i]);
      QCOMPARE(field->text(), typed[i]);
    }
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    accepted = true;
  });
  ChooseItem(*window_, 0, "layoutPage");
  QTRY_VERIFY(accepted);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(texts, shown);
  const LayoutSettings& settings = window_->session().settings;
  QCOMPARE((QList<int>{settings.rightMargin, settings.minCharHeight, settings.topMargin, settings.titleHeight}),
           stored);
}

void TranslationsTest::aMessageIsTranslatedAndKeepsItsCodeAndCaption_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("ok");  // Qt's own word for the button
  QTest::addColumn<QString>("caption");
  QTest::newRow("German") << "de"
                          << "Datei öffnen  (122)"
                          << "Abbrechen"
                          << "FEHLER";
  QTest::newRow("French") << "fr"
                          << "Ouverture du fichier  (122)"
                          << "Annuler"
                          << "ERREUR";
  QTest::newRow("English") << "en"
                           << "File open  (122)"
                           << "Cancel"
                           << "ERROR";
}

void TranslationsTest::aMessageIsTranslatedAndKeepsItsCodeAndCaption() {
  QFETCH(QString, language);
  QFETCH(QString, text);
  QFETCH(QString, ok);
  QFETCH(QString, caption);
  Speak(language, language != QStringLiteral("en"));
  QString shown;
  QString captioned;
  QTimer poll;
  poll.setInterval(10);
  connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box == nullptr || !box->isVisible()) continue;
      poll.stop();
      shown = box->text();
      captioned = box->windowTitle();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  poll.start();
  platform::QtMessagePresenter presenter;
  platform::Report(presenter, platform::Failure::FileOpen, "");
  QCOMPARE(shown, text);
  QCOMPARE(captioned, caption);
  // Qt's own texts follow the language too.
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), ok);
}

void TranslationsTest::aJobsMessageIsSaidInTheLanguageAndStaysAsWrittenInEnglish_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("message");  // as the print job writes it
  QTest::addColumn<QString>("shown");
  // The two messages try both forms of number: 500 characters and 6 columns, then 1 character and
  // 1 column. In the French row the singular is expected for the 1s, while the page of 0 dots
  // keeps "points".
  const QString noFit =
      "No layout fits: longest line 500 characters, 6 columns, page 2400 dots wide (characters taller than the page)";
  const QString oneColumn =
      "No layout fits: longest line 1 character, 1 column, page 0 dots wide (no characters to size)";
  // The file's name has to come through untouched, whereas "the document" in the French row stands
  // where a name would and is translated.
  const QString empty = "Nothing to print: notes.txt has no lines";
  QTest::newRow("English") << "en" << noFit << noFit;
  QTest::newRow("English, one of each") << "en" << oneColumn << oneColumn;
  QTest::newRow("German") << "de" << noFit
                          << "Kein Layout passt: längste Zeile 500 Zeichen, 6 Spalten, Seite 2400 Punkte breit "
                             "(Zeichen höher als die Seite)";
  QTest::newRow("French, one of each")
      << "fr" << oneColumn
      << "Aucune mise en page ne convient : ligne la plus longue de 1 caractère, 1 colonne, page de 0 points de "
         "large (aucun caractère à mesurer)";
  QTest::newRow("German, nothing to print") << "de" << empty << "Nichts zu drucken: notes.txt hat keine Zeilen";
  QTest::newRow("French, the document") << "fr"
                                        << "Nothing to print: the document has no lines"
                                        << "Rien à imprimer : le document n’a aucune ligne";
  QTest::newRow("English, nothing to print") << "en" << empty << empty;
}

void TranslationsTest::aJobsMessageIsSaidInTheLanguageAndStaysAsWrittenInEnglish() {
  QFETCH(QString, language);
  QFETCH(QString, message);
  QFETCH(QString, shown);
  Speak(language, language != QStringLiteral("en"));
  QString text;
  QTimer poll;
  poll.setInterval(10);
  connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box == nullptr || !box->isVisible()) continue;
      poll.stop();
      text = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  poll.start();
  platform::QtMessagePresenter presenter;
  // The presenter is handed a finished English sentence with its numbers and names already in it,
  // so it has to recognise the sentence and carry those parts over into the translated one.
  presenter.Show(message.toStdString(), "ERROR", "");
  QCOMPARE(text, shown);
}

void TranslationsTest::theHelpPageIsTheLanguagesOwnOrElseTheEnglishOne_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("words");
  // Locales with a country, to show that de_AT and fr_CA come down to the page of their language.
  QTest::newRow("German") << "de_AT"
                          << "quira10_de.html"
                          << "Die Hilfe";
  QTest::newRow("French") << "fr_CA"
                          << "quira10_fr.html"
                          << "L'aide";
  QTest::newRow("Italian, which has no page") << "it_IT"
                                              << "quira10.html"
                                              << "The help";
}

void TranslationsTest::theHelpPageIsTheLanguagesOwnOrElseTheEnglishOne() {
  QFETCH(QString, language);
  QFETCH(QString, page);
  QFETCH(QString, words);
  // Set directly instead of through Speak, as the Italian row has no translation to demand; only
  // the choice of the page is tested here.
  QLocale::setDefault(QLocale(language));
  translations_ = std::make_unique<Translations>();
  Make();
  // The English page in the first folder, the others in the second: the language's page wins.
  testing::TempDir other;
  dir_->Write("quira10.html", "<html><body><p>The help</p></body></html>");
  other.Write("quira10_de.html", "<html><body><p>Die Hilfe</p></body></html>");
  other.Write("quira10_fr.html", "<html><body><p>L'aide</p></body></html>");
  window_->SetHelpFolders({QString::fromStdString(dir_->path()), QString::fromStdString(other.path())});
  QTest::keyClick(window_.get(), Qt::Key_F1);
  QVERIFY(window_->helpWindow() != nullptr);
  // The slash makes the whole file name count, not just its ending.
  QVERIFY(window_->helpWindow()->path().endsWith("/" + page));
  QVERIFY2(window_->helpWindow()->toPlainText().contains(words), qPrintable(window_->helpWindow()->toPlainText()));
  window_->helpWindow()->close();
}

void TranslationsTest::theQuestionAtTheStartIsAskedInTheLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("no");  // Qt's own word for the button
  QTest::newRow("German") << "de"
                          << "2 Dateien drucken?"
                          << "&Nein";
  QTest::newRow("French") << "fr"
                          << "Imprimer 2 fichiers ?"
                          << "&Non";
}

void TranslationsTest::theQuestionAtTheStartIsAskedInTheLanguage() {
  QFETCH(QString, language);
  QFETCH(QString, question);
  QFETCH(QString, no);
  Speak(language);
  Make();
  const std::vector<std::string> files = {dir_->Write("a.txt", Lines(3)), dir_->Write("b.txt", Lines(4))};
  QString asked;
  QString answer;
  QTimer poll;
  poll.setInterval(10);
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    asked = box->text();
    // Read before the click, which closes the box and may take its buttons with it.
    answer = box->button(QMessageBox::No)->text();
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    // Closing the window lets RunMainWindow return. It is put off by 100 ms so that the answer is
    // dealt with first, and tied to the window so that it is dropped if the window is already
    // gone.
    QTimer::singleShot(100, window_.get(), [this] { window_->close(); });
  });
  poll.start();
  // If the question never comes, nothing closes the window; after 30 seconds this ends the event
  // loop with -1 instead of letting the test hang.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  watchdog.start(30000);
  QCOMPARE(RunMainWindow(*window_, files), 0);
  QCOMPARE(asked, question);
  QCOMPARE(answer, no);
  // After No, neither of the two files may have reached the printer.
  QVERIFY(desktop_->driver.jobs.empty());
}

void TranslationsTest::theShippedHelpPageNamesTheMenusAsTheWindowShowsThem_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("page");
  QTest::newRow("English") << "C"
                           << "quira10.html";
  QTest::newRow("German") << "de"
                          << "quira10_de.html";
  QTest::newRow("French") << "fr"
                          << "quira10_fr.html";
}

void TranslationsTest::theShippedHelpPageNamesTheMenusAsTheWindowShowsThem() {
  QFETCH(QString, language);
  QFETCH(QString, page);
  // The row "C" stands for English: it speaks "en" and demands no translation, while "de" and "fr"
  // must have theirs.
  Speak(language == QStringLiteral("C") ? QStringLiteral("en") : language, language != QStringLiteral("C"));
  Make();
  // The pages in the source tree, not copies written for the test, so a menu renamed without its
  // help page fails here.
  window_->SetHelpFolders({QStringLiteral(QT_TESTCASE_SOURCEDIR "/../res")});
  QTest::keyClick(window_.get(), Qt::Key_F1);
  QVERIFY(window_->helpWindow() != nullptr);
  QVERIFY2(window_->helpWindow()->path().endsWith("/res/" + page), qPrintable(window_->helpWindow()->path()));
  // The page sets the apostrophe as typesetters do, the menus as keyboards type it.
  const QString help = window_->helpWindow()->toPlainText().replace(QChar(0x2019), u'\'');
  QVERIFY(help.contains(window_->helpWindow()->windowTitle()));
  // Every menu and item as the menus show it, without the mnemonic's '&' and the dots.
  for (const QStringList& menu : MenuTexts(*window_)) {
    for (QString text : menu) {
      // An item such as "&Print..." is looked for as "Print". The loop takes each text by value,
      // so it can be trimmed here.
      text.remove(u'&').remove(QStringLiteral("..."));
      QVERIFY2(help.contains(text), qPrintable(text));
    }
  }
  window_->helpWindow()->close();
}

}  // namespace quira

// The tests create widgets, so a QApplication must exist before this is called. The result is 0
// when all pass and otherwise tells of the failures.
int RunTranslationsTests(int argc, char** argv) {
  quira::TranslationsTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "translations_test.moc"
