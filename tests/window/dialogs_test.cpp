// The dialogs of the window as a person fills them: reached through the menu, typed into, confirmed or
// cancelled, and what the window shows after.
#include <cups/cups.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/window/abort_dialog.h"
#include "app/window/layout_dialog.h"
#include "app/window/main_window.h"
#include "app/window/status_panel.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/scoped_env.h"
#include "support/slow_relay.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

namespace quira {

using testing::Click;
using testing::FieldText;
using testing::IsChecked;
using testing::Lines;
using testing::TestDriver;
using testing::Texts;
using testing::WhenModal;

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layoutPageShowsTheSettingsInInchesAndPoints_data();
  void layoutPageShowsTheSettingsInInchesAndPoints();
  void layoutPageReadsWhatIsTypedIntoItsRange_data();
  void layoutPageReadsWhatIsTypedIntoItsRange();
  void layoutPageCancelledKeepsEverythingAndThePickedRow_data();
  void layoutPageCancelledKeepsEverythingAndThePickedRow();
  void layoutPageFieldsHoldOnlyWhatTheyShow();
  void wrapAndFormFeedsAreCheckBoxesOfLayoutPageThatTheRowsFollow();
  void lineNumbersAreKeptAndATitleOfOnesOwnIsForTheRun();
  void theFontDialogOffersTheFacesAndStylesOfText();
  void choosingABodyFaceMeasuresItAndTheRowsFollow();
  void cancellingTheFontDialogKeepsTheFaceAndItsMeasure();
  void theTitleFontTakesItsStyle();
  void setupPrinterChangesThePageAndTheRowsFollow();
  void cancellingSetupPrinterKeepsThePrinterAndItsPage();
  void aFolderChosenInSetupPrinterTakesTheNextJob();
  void aFolderWithABlankAndACommaChosenInSetupPrinterIsWrittenEscaped();
  void setupPrinterListsTheQueuesAndPrintsOnTheOneChosen();
  void setupPrinterThroughAServerThatAnswersSlowlyEndsWithinItsDeadlines();
  void setupPrinterPrintsOnAQueueWithACommaInItsName();
  void setupPrinterOnAQueueWithAnUnknownDefaultPaperPreselectsTheSystemsPaper();
  void setupPrinterShowsAPaperThatItsListLacksAndKeepsIt();

 private:
  void Make(int dpi = 300);
  void Make(const std::string& printer, int dpi = 300);
  // Runs Font > Body... (or Title...) and act on its dialog.
  void ChooseFont(Qt::Key item, const std::function<void(platform::FontDialog&)>& act);
  // Runs Setup Printer, and act on its dialog.
  void SetupPrinter(const std::function<void(platform::PrinterSetupDialog&)>& act);
  // Chooses folder with the folder button of Setup Printer, as a person types it into the file dialog, and OK.
  void ChooseFolderInSetupPrinter(const std::string& folder);
  // A private scheduler with the queues "office" (the profile's) and queue, and the window on it with a
  // document loaded; false when the scheduler cannot start.
  bool StartOfficeAnd(const char* queue);
  // Runs Layout Page, and act on its dialog.
  void LayoutPage(const std::function<void(LayoutDialog&)>& act);

  std::unique_ptr<testing::TempDir> dir_;
  // Valid only between init and cleanup, while desktop_ lives; every window is built on this
  // platform.
  platform::Platform& platform() { return desktop_->platform(); }

  // The members stand in the order they depend on each other: destroyed in reverse, the window
  // goes first and the temporary folder last, as cleanup does by hand.
  std::unique_ptr<testing::DesktopServices> desktop_;
  std::unique_ptr<testing::ScopedEnv> env_;
  std::unique_ptr<testing::PrivateCups> cups_;
  std::unique_ptr<MainWindow> window_;
};

void DialogsTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  desktop_ = std::make_unique<testing::DesktopServices>();
  // The paper of the PDF printer, and no CUPS server but one that a test starts.
  env_ = std::make_unique<testing::ScopedEnv>();
  // Letter fixes the page numbers the tests compare, such as 2400 units across at 300 dpi,
  // whatever the machine's own paper is.
  env_->Set("PAPERSIZE", "letter");
  // The socket's path lies in the fresh temporary folder, where nothing listens, so queues of the
  // machine itself cannot show up in the printer lists.
  env_->Set("CUPS_SERVER", dir_->PathOf("no-scheduler.sock"));
  // The CUPS library remembers its server once it has looked it up. Null drops that, so the next
  // call reads CUPS_SERVER again; it has to follow the Set above.
  cupsSetServer(nullptr);
}

// The window goes before the platform it was built on, and before the scheduler it may have a
// queue on. The CUPS server is dropped after env_, so that a later lookup sees the environment
// that env_ leaves behind and not this test's socket.
void DialogsTest::cleanup() {
  window_.reset();
  cups_.reset();
  env_.reset();
  cupsSetServer(nullptr);
  desktop_.reset();
  dir_.reset();
}

// The printer entry reads name, driver, port. TEST is the driver that desktop_ holds, so tests
// which do not care about a real printer get one with the resolution they ask for.
void DialogsTest::Make(int dpi) {
  Make("Test,TEST,port", dpi);
}

void DialogsTest::Make(const std::string& printer, int dpi) {
  // Set before the window is constructed, since the window takes its printer from the options at
  // once and its page depends on the resolution.
  desktop_->driver.dpi = dpi;
  Options options;
  options.printer = printer;
  window_ = std::make_unique<MainWindow>(platform(), options);
  window_->show();
  // Key presses and focus reach only an active window, so nothing may be typed or chosen before
  // this wait ends.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void DialogsTest::LayoutPage(const std::function<void(LayoutDialog&)>& act) {
  testing::RunFromMenu(*window_, Qt::Key_F, 0, Qt::Key_L, act);
}

// item is the key of the entry in the menu: Key_B for the body font, Key_T for the title font.
void DialogsTest::ChooseFont(Qt::Key item, const std::function<void(platform::FontDialog&)>& act) {
  testing::RunFromMenu(*window_, Qt::Key_O, 2, item, act);
}

// Two modal dialogs are nested here: the callback for the file dialog is armed inside the callback
// for Setup Printer, and before the click on the folder button, because that click does not return
// until the file dialog has closed.
void DialogsTest::ChooseFolderInSetupPrinter(const std::string& folder) {
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    testing::WhenModalOf<QFileDialog>([&](QFileDialog* folders) {
      // fileNameEdit is the object name of the name field in Qt's own file dialog; a native dialog
      // has no such child, and the check below would fail.
      auto* name = folders->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QString::fromStdString(folder));
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(dialog.chooseFolder(), Qt::LeftButton);
    // The folder must have reached the field of Setup Printer before OK, else a later failure
    // could not be told from a folder never taken over.
    QCOMPARE(dialog.folder()->text(), QString::fromStdString(folder));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
}

// The callback is armed first, since the dialog runs its own event loop and the menu choice may
// not return until it closes. The wait on acted fails the test when no dialog came up, and it
// keeps act and acted, both held by reference, alive until the callback has run. The last wait
// lets the dialog go before the caller reads the session.
void DialogsTest::SetupPrinter(const std::function<void(platform::PrinterSetupDialog&)>& act) {
  bool acted = false;
  testing::WhenModalOf<platform::PrinterSetupDialog>([&](platform::PrinterSetupDialog* dialog) {
    act(*dialog);
    acted = true;
  });
  testing::ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_S);
  QTRY_VERIFY(acted);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// cups_ stays set when this returns false, because the callers report cups_->error() as their
// reason to skip. The window opens on "office", so a test that ends up on the other queue has
// proved that the dialog switched it.
bool DialogsTest::StartOfficeAnd(const char* queue) {
  cups_ = std::make_unique<testing::PrivateCups>();
  if (!cups_->Start("office") || !cups_->AddQueue(queue)) return false;
  // Drops the server looked up earlier, so that the window made next finds the scheduler that has
  // just started.
  cupsSetServer(nullptr);
  Make("office,CUPS,office");
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  return true;
}

// Picks the entry of a drop-down list that shows text, with the keys a person uses.
void Choose(QComboBox* box, const QString& text) {
  // findText gives -1 for a text that is not in the list, and the check stops there, before the
  // loops below could chase an index that does not exist. Arrow keys also emit activated, which
  // setCurrentIndex does not, so the dialog reacts as it would to a person.
  const int index = box->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  box->setFocus();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  QCOMPARE(box->currentIndex(), index);
}

// Copies the texts out while the dialog is open; the tests compare them after it has closed, when
// its boxes may be gone.
QStringList Entries(const QComboBox& box) {
  QStringList entries;
  for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
  return entries;
}

// Clicks the row of a list that shows text, as a person picks it.
void Pick(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  // The click goes to a point in the viewport, so the row must be scrolled into view first; the
  // rectangle of a hidden row lies outside it and the click would miss.
  list->scrollToItem(items.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
  QCOMPARE(list->currentItem(), items.front());
}

// Types text into a field as a person does: everything in it selected, then the keys.
void Type(LayoutDialog& dialog, const char* name, const QString& text) {
  auto* field = qobject_cast<QLineEdit*>(dialog.field(name));
  QVERIFY(field != nullptr);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

void DialogsTest::layoutPageShowsTheSettingsInInchesAndPoints_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QStringList>("shown");  // the fields in the order below
  QTest::newRow("300 dpi") << 300 << QStringList{"1", "8", ".333", "2", "2", "10.080", ".333", "14.400"};
  // At 600 dpi the default minimum of 42 units is 5.04 points, below the field's least: OK raises it.
  QTest::newRow("600 dpi") << 600 << QStringList{"1", "8", ".167", "2", "2", "5.040", ".167", "7.200"};
}

void DialogsTest::layoutPageShowsTheSettingsInInchesAndPoints() {
  QFETCH(int, dpi);
  QFETCH(QStringList, shown);
  Make(dpi);
  const LayoutSettings before = window_->session().settings;
  QString caption;
  QStringList texts;
  bool proportional = true;
  bool title = false;
  bool okIsDefault = true;
  LayoutPage([&](LayoutDialog& dialog) {
    caption = dialog.windowTitle();
    for (const char* name : {"columns", "tab-size", "right-margin", "lead-spaces", "pad-chars", "min-points",
                             "top-margin", "title-points"}) {
      texts << FieldText(dialog, name);
    }
    proportional = IsChecked(dialog, "proportional-tabs");
    title = IsChecked(dialog, "title");
    okIsDefault = dialog.okButton()->isDefault();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(caption, QStringLiteral("Layout Page"));
  QCOMPARE(texts, shown);
  QVERIFY(!proportional);
  QVERIFY(title);
  QVERIFY(!okIsDefault);
  const LayoutSettings& after = window_->session().settings;
  QCOMPARE(after.rightMargin, before.rightMargin);
  QCOMPARE(after.topMargin, before.topMargin);
  QCOMPARE(after.titleHeight, before.titleHeight);
  QCOMPARE(after.minCharHeight, std::int16_t(dpi == 300 ? 42 : 50));
  QCOMPARE(after.tabSize, before.tabSize);
  QCOMPARE(after.columns, before.columns);
}

// The fields in the order of the rows below, and the settings they are read into.
const std::vector<const char*> kFieldNames = {"columns",   "tab-size",   "right-margin", "lead-spaces",
                                              "pad-chars", "min-points", "top-margin",   "title-points"};

// Same order as kLayoutFields and as the stored column. A field added to one has to be added at
// the same place in the others, or values are compared with the wrong setting.
QList<int> LayoutValues(const LayoutSettings& s) {
  return {s.columns, s.tabSize, s.rightMargin, s.leadSpaces, s.padChars, s.minCharHeight, s.topMargin, s.titleHeight};
}

// How each entry is read is the field readers' to prove; here every field is typed at once, with values
// that tell the fields apart, so that each reaches its own setting, clamped as its range says.
void DialogsTest::layoutPageReadsWhatIsTypedIntoItsRange_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QStringList>("typed");
  QTest::addColumn<QList<int>>("stored");
  // Columns go up to 1 and the right margin up to 0. A minimum that is no number becomes the
  // least, 6 points or 50 units. The values within range are converted: 1.5 inches are 900 units,
  // and 12 points are 12 * 600 / 72 = 100.
  QTest::newRow("below their ranges at 600 dpi")
      << 600 << QStringList{"0", "5", "-1", "3", "7", "abc", "1.5", "12"} << QList<int>{1, 5, 0, 3, 7, 50, 900, 100};
  // Columns stop at 6, tabs at 60, leading blanks at 12 and padding at 24. The right margin stops
  // at 2400 units, 8 inches, and the minimum at 98 points: 98 * 300 / 72 = 408.3, kept as 408. The
  // title's 20 points are within range and give 83.3, kept as 83.
  QTest::newRow("above their ranges at 300 dpi")
      << 300 << QStringList{"7", "100", "10", "40", "40000", "100", "2", "20"}
      << QList<int>{6, 60, 2400, 12, 24, 408, 600, 83};
}

void DialogsTest::layoutPageReadsWhatIsTypedIntoItsRange() {
  QFETCH(int, dpi);
  QFETCH(QStringList, typed);
  QFETCH(QList<int>, stored);
  Make(dpi);
  LayoutPage([&](LayoutDialog& dialog) {
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) Type(dialog, kFieldNames[i], typed[static_cast<qsizetype>(i)]);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(LayoutValues(window_->session().settings), stored);
}

// Each row names one way out of the dialog; the test body compares the text to pick it, so a new
// row needs a branch there too.
void DialogsTest::layoutPageCancelledKeepsEverythingAndThePickedRow_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Cancel") << "Cancel";
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("TheTitleBarsClose") << "Close";
}

void DialogsTest::layoutPageCancelledKeepsEverythingAndThePickedRow() {
  QFETCH(QString, how);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  const LayoutSettings before = window_->session().settings;
  // A row picked in the list stays picked through a dialog that changes nothing.
  QListWidget* list = window_->list();
  Click(list, 0);
  QCOMPARE(window_->session().table.selected, 0);
  LayoutPage([&](LayoutDialog& dialog) {
    Type(dialog, "columns", "3");
    Type(dialog, "right-margin", "2");
    qobject_cast<QCheckBox*>(dialog.field("title"))->click();
    if (how == "Cancel") QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    if (how == "Esc") QTest::keyClick(&dialog, Qt::Key_Escape);
    if (how == "Close") dialog.close();
  });
  const LayoutSettings& after = window_->session().settings;
  QCOMPARE(after.columns, before.columns);
  QCOMPARE(after.rightMargin, before.rightMargin);
  QCOMPARE(after.printTitle, before.printTitle);
  QCOMPARE(window_->session().table.selected, 0);
  QCOMPARE(window_->list()->currentRow(), 0);
  // Settings that change the rows let the pick go: the list shows the default again.
  LayoutPage([&](LayoutDialog& dialog) {
    Type(dialog, "pad-chars", "3");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(window_->session().table.selected, 4);
  QCOMPARE(window_->list()->currentRow(), 4);
}

void DialogsTest::layoutPageFieldsHoldOnlyWhatTheyShow() {
  Make();
  QString held;
  LayoutPage([&](LayoutDialog& dialog) {
    Type(dialog, "top-margin", "1.2345678901234567890123456789");
    held = FieldText(dialog, "top-margin");
    auto* field = qobject_cast<QLineEdit*>(dialog.field("top-margin"));
    // Every field shows its widest entry whole, and takes no more than it shows.
    QVERIFY(QFontMetrics(field->font()).horizontalAdvance(held) <= field->contentsRect().width());
    QVERIFY(QFontMetrics(field->font()).horizontalAdvance("98.000") <= field->contentsRect().width());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QVERIFY(held.size() >= 6);
  QVERIFY(held.size() < 30);
  QVERIFY(QStringLiteral("1.2345678901234567890123456789").startsWith(held));
}

// The points of the list's first row, as it shows them.
double FirstRowPoints(QListWidget* list) {
  if (list->count() == 0) return 0;
  return list->item(0)->text().simplified().section(QLatin1Char(' '), 1, 1).toDouble();
}

void DialogsTest::wrapAndFormFeedsAreCheckBoxesOfLayoutPageThatTheRowsFollow() {
  Make();
  // 300 ordinary lines, three of 900 characters with blanks, and a form feed after every 30th line, which
  // makes eleven pages of what one page would hold.
  std::string text;
  for (int i = 1; i <= 300; ++i) {
    text += "an ordinary line of the text, number " + std::to_string(i) + "\n";
    if (i % 100 == 0) text += QByteArray("an outlier of many words ").repeated(36).toStdString() + "\n";
    if (i % 30 == 0) text += "\f\n";
  }
  window_->LoadDocument(QString::fromStdString(dir_->Write("outliers.txt", text)));
  const double unwrapped = FirstRowPoints(window_->list());
  const auto firstRowPages = [this] {
    return window_->list()->item(0)->text().simplified().section(QLatin1Char(' '), 0, 0).toInt();
  };
  QCOMPARE(firstRowPages(), 10);
  bool wrap = true;
  bool formFeeds = false;
  LayoutPage([&](LayoutDialog& dialog) {
    wrap = IsChecked(dialog, "wrap");
    formFeeds = IsChecked(dialog, "form-feeds");
    QTest::keyClick(&dialog, Qt::Key_W, Qt::AltModifier);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QVERIFY(!wrap);
  QVERIFY(formFeeds);
  QCOMPARE(window_->session().settings.wrapLines, std::int16_t{1});
  // The three outliers wrap, and the ordinary lines set the size: far larger characters.
  const double wrapped = FirstRowPoints(window_->list());
  QVERIFY2(wrapped > 2 * unwrapped, qPrintable(QStringLiteral("%1 then %2").arg(unwrapped).arg(wrapped)));
  LayoutPage([&](LayoutDialog& dialog) {
    wrap = IsChecked(dialog, "wrap");
    qobject_cast<QCheckBox*>(dialog.field("wrap"))->click();
    qobject_cast<QCheckBox*>(dialog.field("form-feeds"))->click();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QVERIFY(wrap);
  QCOMPARE(window_->session().settings.formFeeds, std::int16_t{0});
  // Without the form feeds' pages the same characters need a page or two.
  QCOMPARE(FirstRowPoints(window_->list()), unwrapped);
  QVERIFY(firstRowPages() <= 2);
}

void DialogsTest::lineNumbersAreKeptAndATitleOfOnesOwnIsForTheRun() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  const double before = FirstRowPoints(window_->list());
  LayoutPage([&](LayoutDialog& dialog) {
    QVERIFY(!IsChecked(dialog, "line-numbers"));
    QCOMPARE(dialog.titleText()->text(), QString());
    QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(dialog.focusWidget(), dialog.field("line-numbers"));
    QTRY_VERIFY(IsChecked(dialog, "line-numbers"));
    QTest::keyClick(&dialog, Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.titleText()));
    QTest::keyClicks(dialog.titleText(), QStringLiteral("Review copy"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(window_->session().settings.lineNumbers, std::int16_t{1});
  QCOMPARE(window_->session().titleText, std::optional<std::string>("Review copy"));
  // The gutter takes its room from the text: the first row's characters are smaller.
  QVERIFY(FirstRowPoints(window_->list()) < before);
  // Line numbers are kept for the next run, the title's text is not.
  QCOMPARE(window_->kept().layout.lineNumbers, std::optional<bool>(true));
  for (const auto& [key, value] : ValuesOf(window_->kept())) QVERIFY2(value != "Review copy", key.c_str());
  // For the rest of the run the dialog shows it; emptied, the path is the title again.
  LayoutPage([&](LayoutDialog& dialog) {
    QCOMPARE(dialog.titleText()->text(), QStringLiteral("Review copy"));
    dialog.titleText()->clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QVERIFY(!window_->session().titleText);
}

void DialogsTest::theFontDialogOffersTheFacesAndStylesOfText() {
  Make();
  QString caption;
  QStringList faces;
  QString face;
  QStringList styles;
  QString style;
  QString sampleFamily;
  int checkBoxes = -1;
  int lists = 0;
  ChooseFont(Qt::Key_B, [&](platform::FontDialog& dialog) {
    caption = dialog.windowTitle();
    faces = Texts(*dialog.faces());
    face = dialog.faces()->currentItem()->text();
    styles = Texts(*dialog.styles());
    style = dialog.styles()->currentItem()->text();
    sampleFamily = QFontInfo(dialog.sample()->font()).family();
    checkBoxes = static_cast<int>(dialog.findChildren<QCheckBox*>().size());
    lists = static_cast<int>(dialog.findChildren<QListWidget*>().size());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  });
  QCOMPARE(caption, QStringLiteral("Select a Font"));
  QCOMPARE(face, QStringLiteral("Arial"));
  QCOMPARE(style, QStringLiteral("Regular"));
  QCOMPARE(styles, (QStringList{"Regular", "Bold", "Italic", "Bold Italic"}));
  QCOMPARE(sampleFamily, QStringLiteral("Liberation Sans"));
  for (const char* offered : {"Arial", "Courier New", "Times New Roman", "Liberation Sans", "DejaVu Sans"}) {
    QVERIFY2(faces.contains(QString::fromLatin1(offered)), offered);
  }
  QStringList sorted = faces;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  QCOMPARE(faces, sorted);
  // No size, colour, underline or strikeout to choose: the faces and the styles are the only lists.
  QCOMPARE(checkBoxes, 0);
  QCOMPARE(lists, 2);
}

void DialogsTest::choosingABodyFaceMeasuresItAndTheRowsFollow() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  const QStringList before = Texts(*window_->list());
  QCOMPARE(window_->session().bodyFont().width100, std::int16_t(40));
  ChooseFont(Qt::Key_B, [&](platform::FontDialog& dialog) {
    Pick(dialog.faces(), "Courier New");
    QCOMPARE(QFontInfo(dialog.sample()->font()).family(), QStringLiteral("Liberation Mono"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  const FontSpec& body = window_->session().bodyFont();
  QCOMPARE(QString::fromStdString(body.fontRequest.face), QStringLiteral("Courier New"));
  QCOMPARE(body.height100, std::int16_t(100));
  QCOMPARE(body.width100, std::int16_t(53));
  QCOMPARE(body.fontRequest.height, std::int16_t(100));
  QVERIFY(window_->panel()->accessibleDescription().contains("Body font: Courier New"));
  // A wider face's characters are lower for the same width: every row's points change.
  const QStringList after = Texts(*window_->list());
  QCOMPARE(after.size(), before.size());
  QVERIFY(after != before);
}

void DialogsTest::cancellingTheFontDialogKeepsTheFaceAndItsMeasure() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  QListWidget* list = window_->list();
  Click(list, 0);
  const FontSpec before = window_->session().bodyFont();
  ChooseFont(Qt::Key_B, [&](platform::FontDialog& dialog) {
    Pick(dialog.faces(), "DejaVu Serif");
    Pick(dialog.styles(), "Bold");
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  const FontSpec& after = window_->session().bodyFont();
  QCOMPARE(QString::fromStdString(after.fontRequest.face), QStringLiteral("Arial"));
  QCOMPARE(after.fontRequest.weight, before.fontRequest.weight);
  QCOMPARE(after.height100, before.height100);
  QCOMPARE(after.width100, before.width100);
  // The face is the same, so the rows are: the row picked in the list is still the one picked.
  QCOMPARE(window_->list()->currentRow(), 0);
  QCOMPARE(window_->session().table.selected, 0);
}

void DialogsTest::theTitleFontTakesItsStyle() {
  Make();
  ChooseFont(Qt::Key_T, [&](platform::FontDialog& dialog) {
    QCOMPARE(dialog.faces()->currentItem()->text(), QStringLiteral("Times New Roman"));
    Pick(dialog.styles(), "Bold Italic");
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  const FontSpec& title = window_->session().titleFont();
  QCOMPARE(QString::fromStdString(title.fontRequest.face), QStringLiteral("Times New Roman"));
  QCOMPARE(title.fontRequest.weight, platform::kBoldWeight);
  QCOMPARE(int(title.fontRequest.italic), 1);
  QVERIFY(title.width100 > 36);
}

void DialogsTest::setupPrinterChangesThePageAndTheRowsFollow() {
  const std::string out = dir_->PathOf("out");
  QDir().mkpath(QString::fromStdString(out));
  // For the PDF driver the port, the third part of the entry, is the folder that the files go
  // into.
  Make("Office PDF,PDF," + out);
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(300))));
  const QStringList rows = Texts(*window_->list());
  // Letter at 300 dpi is 2550 units wide; a quarter inch, 75 units, off each side leaves 2400.
  QCOMPARE(window_->session().metrics.horzRes, std::int16_t(2400));
  QStringList printers;
  QString paper;
  QString orientation;
  QString resolution;
  QString folder;
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    printers = Entries(*dialog.printers());
    paper = dialog.papers()->currentText();
    orientation = dialog.orientations()->currentText();
    resolution = dialog.resolutions()->currentText();
    folder = dialog.folder()->text();
    Choose(dialog.papers(), "A4");
    Choose(dialog.orientations(), "Landscape");
    Choose(dialog.resolutions(), "600 dpi");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  // The window's own printer comes first, labelled with its folder, and the general entry for PDF
  // files comes last.
  QCOMPARE(printers.value(0), QString::fromStdString("Office PDF (PDF files in " + out + ")"));
  QVERIFY(printers.last().startsWith("PDF files (PDF files in "));
  QCOMPARE(paper, QStringLiteral("Letter"));
  QCOMPARE(orientation, QStringLiteral("Portrait"));
  QCOMPARE(resolution, QStringLiteral("300 dpi"));
  QCOMPARE(folder, QString::fromStdString(out));
  // A4 turned on its side at 600 dpi, a quarter inch inside its edges.
  const PageMetrics& page = window_->session().metrics;
  QCOMPARE(page.logPixelsY, std::int16_t(600));
  // The long side of A4, 297 mm, is 7016 units at 600 dpi, less 150 at each edge: 6716. The short
  // side, 210 mm, is 4961 units and leaves 4661.
  QCOMPARE(page.horzRes, std::int16_t(6716));
  QCOMPARE(page.vertRes, std::int16_t(4661));
  QVERIFY(Texts(*window_->list()) != rows);
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  // The job outlasts the click, so the file is read only once printing() has turned false.
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QVERIFY(desktop_->messages.messages().empty());
  const testing::PdfPageSize sheet = testing::PdfFirstPageSize(out + "/notes.txt.pdf");
  // PDF sizes are in points: 297 mm are 841.9 and 210 mm are 595.3, hence a tolerance of one point
  // around 842 by 595.
  QVERIFY(std::abs(sheet.width - 842) < 1 && std::abs(sheet.height - 595) < 1);
}

void DialogsTest::cancellingSetupPrinterKeepsThePrinterAndItsPage() {
  const std::string out = dir_->PathOf("out");
  QDir().mkpath(QString::fromStdString(out));
  Make("Office PDF,PDF," + out);
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    Choose(dialog.orientations(), "Landscape");
    // The last entry is another printer than the one the window is on, so the name checked below
    // would differ if Esc kept the choice.
    Choose(dialog.printers(), dialog.printers()->itemText(dialog.printers()->count() - 1));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  QCOMPARE(window_->session().metrics.horzRes, std::int16_t(2400));
  // Portrait Letter as before: 3300 units high at 300 dpi, less 75 at the top and at the bottom.
  // Landscape would have swapped the two sizes.
  QCOMPARE(window_->session().metrics.vertRes, std::int16_t(3150));
  QCOMPARE(QString::fromStdString(window_->session().printer().deviceName), QStringLiteral("Office PDF"));
}

// The printer entry still names the first folder, so the file's place alone tells whether the
// choice reached the job: it must be in the second folder and absent from the first.
void DialogsTest::aFolderChosenInSetupPrinterTakesTheNextJob() {
  const std::string out = dir_->PathOf("out");
  const std::string other = dir_->PathOf("other");
  QDir().mkpath(QString::fromStdString(out));
  QDir().mkpath(QString::fromStdString(other));
  Make("Office PDF,PDF," + out);
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  ChooseFolderInSetupPrinter(other);
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QVERIFY(desktop_->messages.messages().empty());
  QVERIFY(QFileInfo::exists(QString::fromStdString(other + "/notes.txt.pdf")));
  QVERIFY(!QFileInfo::exists(QString::fromStdString(out + "/notes.txt.pdf")));
}

// The entry splits at blanks and commas, and a port reads \xHH: the folder chosen is kept in the port's
// form, so that the jobs go into it and not into the folder its name would be cut or read to.
void DialogsTest::aFolderWithABlankAndACommaChosenInSetupPrinterIsWrittenEscaped() {
  const std::string out = dir_->PathOf("out");
  // Its backslash is no escape: it is written as one too.
  const std::string chosen = dir_->PathOf("My Files,\\x41");
  for (const std::string& folder : {out, chosen, dir_->PathOf("My")}) QDir().mkpath(QString::fromStdString(folder));
  Make("Office PDF,PDF," + out);
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  ChooseFolderInSetupPrinter(chosen);
  platform::PrinterDriver* pdf = platform().FindDriver("PDF");
  QVERIFY(pdf != nullptr);
  const std::optional<platform::PrinterMode> mode = pdf->currentMode("Office PDF", out);
  QVERIFY(mode.has_value());
  QCOMPARE(QString::fromStdString(mode->folder), QString::fromStdString(dir_->path() + "/My\\x20Files\\x2C\\x5Cx41"));
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QVERIFY(desktop_->messages.messages().empty());
  QCOMPARE(window_->lastOutput(), QString::fromStdString(chosen + "/notes.txt.pdf"));
  QVERIFY(QFileInfo::exists(QString::fromStdString(chosen + "/notes.txt.pdf")));
  QVERIFY(QDir(QString::fromStdString(dir_->PathOf("My"))).isEmpty());
  QVERIFY(!QFileInfo::exists(QString::fromStdString(out + "/notes.txt.pdf")));
}

void DialogsTest::setupPrinterListsTheQueuesAndPrintsOnTheOneChosen() {
  if (!StartOfficeAnd("lab")) QUIRA_QSKIP_OUTSIDE_CI(cups_->error());
  QStringList printers;
  QStringList papers;
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    printers = Entries(*dialog.printers());
    papers = Entries(*dialog.papers());
    Choose(dialog.printers(), "lab");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  // The two queues come in alphabetical order, although office was added first and is the window's
  // own, and the PDF entry follows them.
  QCOMPARE(printers.size(), 3);
  QCOMPARE(printers.value(0), QStringLiteral("lab"));
  QCOMPARE(printers.value(1), QStringLiteral("office"));
  QVERIFY(printers.value(2).startsWith("PDF files"));
  QVERIFY2(papers.contains("A4 (210x297mm)"), qPrintable(papers.join("|")));
  QCOMPARE(QString::fromStdString(window_->session().printer().deviceName), QStringLiteral("lab"));
  // 0 is the status of a printer that can be reached; the test with the slow server gets 404 for
  // one that cannot.
  QCOMPARE(window_->session().printer().status(), std::int16_t(0));
  // The job goes to the queue chosen, under the dialog that names it.
  QString device;
  auto* watch = new QTimer;
  // The abort dialog may be up only briefly while the job runs, so it is looked for every 5
  // milliseconds and the texts of its labels are gathered in device.
  watch->setInterval(5);
  QObject::connect(watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* abort = qobject_cast<AbortDialog*>(top); abort != nullptr && abort->isVisible()) {
        for (QLabel* label : abort->findChildren<QLabel*>()) device += label->text() + "|";
      }
    }
  });
  watch->start();
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  watch->stop();
  // The callback writes to device by reference, so the timer has to be gone before this function's
  // variables are.
  delete watch;
  QVERIFY(desktop_->messages.messages().empty());
  QVERIFY2(window_->lastOutput().startsWith("lab-"), qPrintable(window_->lastOutput()));
  // The bars set each label's text apart, so a label must read "lab" as a whole; one that merely
  // contains those letters does not count.
  QVERIFY2(device.contains("|lab|"), qPrintable(device));
}

// A server that answers a byte every second and a half holds Setup Printer only for its deadlines: the
// window is back within seconds, nothing was changed, and the printer is unreachable.
void DialogsTest::setupPrinterThroughAServerThatAnswersSlowlyEndsWithinItsDeadlines() {
  if (!StartOfficeAnd("lab")) QUIRA_QSKIP_OUTSIDE_CI(cups_->error());
  // The window was made while the scheduler still answered directly; only now is the relay put in
  // front of it, so that the slowness falls on Setup Printer alone.
  testing::SlowRelay relay(cups_->socket(), std::chrono::milliseconds(1500), testing::SlowRelay::Start::Slow);
  QVERIFY(relay.listening());
  env_->Set("CUPS_SERVER", relay.socket());
  // Must follow the Set: the library would otherwise keep talking to the scheduler's own socket
  // and never meet the relay.
  cupsSetServer(nullptr);
  // What the dialog could learn in time it shows; it is cancelled.
  testing::WhenModalOf<platform::PrinterSetupDialog>([&](platform::PrinterSetupDialog* dialog) { dialog->reject(); });
  QElapsedTimer elapsed;
  elapsed.start();
  // The SetupPrinter helper does not fit here, as its waits give up after Qt's default of five
  // seconds and it insists that the dialog came up.
  testing::ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_S);
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 30000);
  // The clock was started before the menu was opened, so it also counts time spent inside
  // ChooseFromMenu, which the wait above does not see.
  QVERIFY2(elapsed.elapsed() < 30000, qPrintable(QString::number(elapsed.elapsed())));
  QCOMPARE(window_->session().printer().deviceName, std::string("office"));
  QCOMPARE(window_->session().printer().status(), std::int16_t(404));
  QVERIFY(window_->isEnabled());
}

// The entry splits at commas, so a queue's comma travels in it escaped and comes back whole at the server.
void DialogsTest::setupPrinterPrintsOnAQueueWithACommaInItsName() {
  // Left as it is, the comma in the name would add a part to the entry of name, driver and port,
  // and the queue's name would end at "co".
  if (!StartOfficeAnd("co,mma")) QUIRA_QSKIP_OUTSIDE_CI(cups_->error());
  QStringList printers;
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    printers = Entries(*dialog.printers());
    Choose(dialog.printers(), "co\\x2Cmma");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QVERIFY2(printers.contains("co\\x2Cmma"), qPrintable(printers.join("|")));
  QCOMPARE(window_->session().printer().status(), std::int16_t(0));
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QVERIFY(desktop_->messages.messages().empty());
  // The job's name carries the real queue name, so the escape was read back before the job was
  // sent.
  QVERIFY2(window_->lastOutput().startsWith("co,mma-"), qPrintable(window_->lastOutput()));
}

void DialogsTest::setupPrinterOnAQueueWithAnUnknownDefaultPaperPreselectsTheSystemsPaper() {
  // A queue of US papers whose default the scheduler calls "unknown", none of them ready; the system's
  // paper is Letter.
  cups_ = std::make_unique<testing::PrivateCups>();
  // StartOfficeAnd does not serve here: the queue needs papers and a default of its own, and the
  // window has to open on it instead of on office.
  if (!cups_->Start("office") ||
      !cups_->AddQueue("plain",
                       {.papers = {"Executive", "Letter", "Legal"}, .unknownDefault = true, .duplex = false})) {
    QUIRA_QSKIP_OUTSIDE_CI(cups_->error());
  }
  cupsSetServer(nullptr);
  Make("plain,CUPS,plain");
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  // Letter at 300 dpi, without margins.
  QCOMPARE(window_->session().metrics.horzRes, std::int16_t(2550));
  QCOMPARE(window_->session().metrics.vertRes, std::int16_t(3300));
  QString paper;
  QStringList papers;
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    paper = dialog.papers()->currentText();
    papers = Entries(*dialog.papers());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(paper, QStringLiteral("Letter (8.5x11in)"));
  // Letter is not the first entry of the list, so it was really selected and is not just what a
  // box shows when nothing was.
  QVERIFY2(papers.value(0) != paper, qPrintable(papers.join("|")));
  // OK without a change has to leave the page as it was.
  QCOMPARE(window_->session().metrics.horzRes, std::int16_t(2550));
  QCOMPARE(window_->session().metrics.vertRes, std::int16_t(3300));
  QVERIFY(desktop_->messages.messages().empty());
}

void DialogsTest::setupPrinterShowsAPaperThatItsListLacksAndKeepsIt() {
  // A paper saved by a name that the printer's list does not hold.
  desktop_->driver.mode = platform::PrinterMode{"Custom.4x6in", platform::Orientation::Portrait, 300, ""};
  desktop_->driver.choices.papers = {"iso_2a0_1189x1682mm", "iso_a4_210x297mm"};
  desktop_->driver.choices.paperLabels = {"2a0 (1189x1682mm)", "A4 (210x297mm)"};
  desktop_->driver.choices.resolutions = {300};
  Make();
  QString paper;
  QStringList papers;
  SetupPrinter([&](platform::PrinterSetupDialog& dialog) {
    paper = dialog.papers()->currentText();
    papers = Entries(*dialog.papers());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(paper, QStringLiteral("Custom.4x6in"));
  QCOMPARE(papers, (QStringList{"2a0 (1189x1682mm)", "A4 (210x297mm)", "Custom.4x6in"}));
  QCOMPARE(QString::fromStdString(desktop_->driver.mode->paper), QStringLiteral("Custom.4x6in"));
}

}  // namespace quira

// Gives the number of failed tests, 0 when all passed. A QApplication must exist before the call,
// since the tests create widgets and nothing here makes one. The arguments go to QtTest, which
// also takes the names of single tests to run.
int RunDialogTests(int argc, char** argv) {
  quira::DialogsTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "dialogs_test.moc"
