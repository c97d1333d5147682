// The settings that last, as a person makes them: chosen in the dialogs, kept when the window goes, there
// again at the next start and in the command line's listing; File > Open Recent; a settings file that
// cannot be read or written.
#include <cups/cups.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/cli/command_line.h"
#include "app/kept_settings.h"
#include "app/window/layout_dialog.h"
#include "app/window/main_window.h"
#include "app/window/print_dialog.h"
#include "platform/qt/settings_file.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "support/run_program.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

namespace quira {

using testing::Lines;
using testing::Texts;
using testing::WhenModal;

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void whatIsChosenIsThereAtTheNextStartAndInTheListing();
  void noStoreKeepsNothing();
  void aSettingsFileThatCannotBeReadIsReportedOnceAndNotWrittenOver();
  void settingsThatCannotBeWrittenAreReportedOnce();
  void openRecentOffersTheLastEightFilesMostRecentFirst();
  void openRecentDropsAFileThatIsGoneWithTheMessageOfOpen();
  void openStartsInTheFolderItWasLastIn();
  void theKeptLayoutFollowsTheResolutionAndLeavesTypedOptionsOut();
  void thePrinterChosenInThePrintDialogIsThereAtTheNextStart();
  void linesThatCannotBeReadAreSaidInTheStatusBarAndKept();
  void anotherRunsChoicesStayWhenThisOneWrites();
  void aLockHeldByAnotherRunIsSaidAndTheChangeIsWrittenLater();

 private:
  // The window as the program starts it: the kept settings read, options over them.
  void Start(const Options& typed = {});
  // Chooses the entry of Open Recent that key names.
  void OpenRecent(Qt::Key key);
  QStringList RecentEntries() const;
  // Borrowed from desktop_, so it is valid from init() until cleanup() resets desktop_.
  platform::Platform& platform() { return desktop_->platform(); }

  std::unique_ptr<testing::TempDir> dir_;
  std::unique_ptr<testing::ScopedEnv> env_;
  std::unique_ptr<testing::DesktopServices> desktop_;
  // Owned here, while platform().settings holds a plain pointer to it. It has to outlive the
  // window, and the pointer is cleared before it goes.
  std::unique_ptr<platform::SettingsFile> store_;
  std::unique_ptr<MainWindow> window_;
};

// Qt Test runs this before each test function. The environment is set before desktop_ is built, so
// whatever that reads at construction comes from this folder.
void SettingsTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  env_ = std::make_unique<testing::ScopedEnv>();
  env_->Set("PAPERSIZE", "letter");
  env_->Set("CUPS_SERVER", dir_->PathOf("no-scheduler.sock"));
  QDir().mkpath(QString::fromStdString(dir_->PathOf("out")));
  // The device line has the printer's name, its driver and its port, parted by commas. The port
  // here is the out folder made just above.
  env_->Set("QUIRA_WININI", dir_->Write("win.ini", "[windows]\ndevice=Office PDF,PDF," + dir_->PathOf("out") + "\n"));
  // CUPS remembers the server name once it has looked it up. A null name drops it, so that
  // CUPS_SERVER is read again.
  cupsSetServer(nullptr);
  desktop_ = std::make_unique<testing::DesktopServices>();
  // The folder config is not made here, and tests rely on that: one checks that it never appears,
  // another puts a plain file in its place.
  store_ = std::make_unique<platform::SettingsFile>(dir_->PathOf("config/quira10/quira10.conf"));
  platform().settings = store_.get();
}

// Runs after a failed test too, so window_ may still be open here. The window goes first, as it
// works with the platform and the store; then the pointer to the store is cleared, before the
// store itself is freed. CUPS forgets its server after env_ is gone, just as in init() it does so
// after the environment is set.
void SettingsTest::cleanup() {
  window_.reset();
  platform().settings = nullptr;
  desktop_.reset();
  store_.reset();
  env_.reset();
  cupsSetServer(nullptr);
  dir_.reset();
}

// Goes the way of a program start: load what is kept, lay the typed options over it, hand both to
// the window. With no store or an unreadable file the same path is taken, and the window still has
// to come up.
void SettingsTest::Start(const Options& typed) {
  KeptLoad kept = LoadKeptSettings(platform());
  // Has to come before the std::move below, which gives kept away.
  const Options options = WithKept(typed, kept.kept);
  window_ = std::make_unique<MainWindow>(platform(), options, std::move(kept));
  window_->show();
  // Qt matches a window's shortcuts, such as the Ctrl+O used later, while that window is active.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Opens the submenu from the File menu, then presses the key that its entry's text marks with &: 1
// to 8 for a file, C for Clear. Waiting until the submenu is hidden again lets the choice be taken
// before the caller checks its effect.
void SettingsTest::OpenRecent(Qt::Key key) {
  testing::ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_R);
  auto* recent = window_->findChild<QMenu*>(QStringLiteral("openRecent"));
  QVERIFY(recent != nullptr);
  QTRY_VERIFY(recent->isVisible());
  QTest::keyClick(recent, key);
  QTRY_VERIFY(!recent->isVisible());
}

// Gives the texts in menu order, as the actions hold them: with the & before the digit, and each &
// of a file name doubled. The object name sorts the files from the menu's other entries, such as
// Clear, so an empty list means that no file is offered.
QStringList SettingsTest::RecentEntries() const {
  QStringList entries;
  for (QAction* action : window_->findChild<QMenu*>(QStringLiteral("openRecent"))->actions()) {
    if (action->objectName() == QStringLiteral("recentFile")) entries << action->text();
  }
  return entries;
}

namespace {

// Moves by arrow keys rather than by setCurrentIndex, because a combo box emits activated() for a
// user's choice but not for one made by code. From row 0 to row 2 it presses Down twice, and the
// second loop does nothing.
void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  // Needed before the loops: findText gives -1 for a missing text, and the loop with Up could
  // never get down to that.
  QVERIFY2(index >= 0, qPrintable(text));
  box->setFocus();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

void Pick(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  // visualItemRect is in the viewport's coordinates, so a row that is scrolled out of sight would
  // have its centre outside and the click would miss it.
  list->scrollToItem(items.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

void Type(LayoutDialog& dialog, const char* name, const QString& text) {
  auto* field = qobject_cast<QLineEdit*>(dialog.field(name));
  QVERIFY(field != nullptr);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

}  // namespace

void SettingsTest::whatIsChosenIsThereAtTheNextStartAndInTheListing() {
  const std::string notes = dir_->Write("notes.txt", Lines(400));
  Start();
  window_->LoadDocument(QString::fromStdString(notes));
  const QStringList first = Texts(*window_->list());
  // The printer first: a layout kept at one resolution and shown at another is read back as Layout
  // Page's OK would read it there, into its ranges.
  testing::RunFromMenu<platform::PrinterSetupDialog>(*window_, Qt::Key_F, 0, Qt::Key_S,
                                                     [&](platform::PrinterSetupDialog& dialog) {
                                                       Choose(dialog.papers(), QStringLiteral("A5"));
                                                       Choose(dialog.orientations(), QStringLiteral("Landscape"));
                                                       Choose(dialog.resolutions(), QStringLiteral("600 dpi"));
                                                       QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                                                     });
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("2"));
    Type(dialog, "right-margin", QStringLiteral("0.7"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  testing::RunFromMenu<platform::FontDialog>(*window_, Qt::Key_O, 2, Qt::Key_B, [&](platform::FontDialog& dialog) {
    Pick(dialog.faces(), QStringLiteral("Courier New"));
    Pick(dialog.styles(), QStringLiteral("Bold"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  const QStringList rows = Texts(*window_->list());
  const int selected = window_->list()->currentRow();
  const PageMetrics page = window_->session().metrics;
  const LayoutSettings layout = window_->session().settings;
  QVERIFY(rows != first);
  QCOMPARE(page.logPixelsY, std::int16_t(600));
  QCOMPARE(layout.columns, std::int16_t(2));
  // Each change is in the file when it is made, not only when the window goes.
  window_->FlushSettings();
  const platform::SettingsRead written = store_->Load();
  QCOMPARE(QString::fromStdString(written.failure), QString());
  QCOMPARE(QString::fromStdString(written.values.at("layout/columns")), QStringLiteral("2"));
  QCOMPARE(QString::fromStdString(written.values.at("body-font/face")), QStringLiteral("Courier New"));
  QCOMPARE(QString::fromStdString(written.values.at("printer/orientation")), QStringLiteral("landscape"));
  QCOMPARE(QString::fromStdString(written.values.at("recent/1")), QString::fromStdString(notes));
  window_.reset();

  // The next start: the same page, layout and faces, and the same rows for the same file.
  Start();
  QCOMPARE(window_->session().metrics.horzRes, page.horzRes);
  QCOMPARE(window_->session().metrics.vertRes, page.vertRes);
  QVERIFY(window_->session().settings == layout);
  QCOMPARE(QString::fromStdString(window_->session().bodyFont().fontRequest.face), QStringLiteral("Courier New"));
  QCOMPARE(window_->session().bodyFont().fontRequest.weight, platform::kBoldWeight);
  OpenRecent(Qt::Key_1);
  QCOMPARE(Texts(*window_->list()), rows);
  QCOMPARE(window_->list()->currentRow(), selected);
  QVERIFY(desktop_->messages.messages().empty());

  // The command line reads the same file, and lists the same rows, the default marked.
  testing::RunOptions options;
  options.env["XDG_CONFIG_HOME"] = dir_->PathOf("config");
  const testing::ProgramResult listed = testing::RunProgram(testing::QuiraBinary(), {"--list", notes}, options);
  QCOMPARE(listed.exitStatus, 0);
  QCOMPARE(QString::fromStdString(listed.err), QString());
  std::vector<std::string> lines = testing::SplitLines(listed.out);
  QVERIFY(lines.size() > static_cast<std::size_t>(rows.size()));
  lines.erase(lines.begin(), lines.end() - rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    QCOMPARE(QString::fromStdString(lines[static_cast<std::size_t>(i)]),
             rows[i] + (i == selected ? QStringLiteral("  *") : QString()));
  }
}

void SettingsTest::noStoreKeepsNothing() {
  // As --no-settings starts the window: no store at all.
  platform().settings = nullptr;
  Start();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(40))));
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("3"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  window_.reset();
  QVERIFY(!std::filesystem::exists(store_->path()));
  QVERIFY(!std::filesystem::exists(dir_->PathOf("config")));
}

void SettingsTest::aSettingsFileThatCannotBeReadIsReportedOnceAndNotWrittenOver() {
  const std::string garbage = std::string("\x1f\x8b\x08\0 a compressed file, not settings", 36);
  std::filesystem::create_directories(dir_->PathOf("config/quira10"));
  dir_->Write("config/quira10/quira10.conf", garbage);
  Start();
  const std::vector<platform::ShownMessage> messages = desktop_->messages.messages();
  QCOMPARE(messages.size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(messages[0].text), QStringLiteral("The settings cannot be read"));
  QCOMPARE(QString::fromStdString(messages[0].caption), QStringLiteral("ERROR"));
  QVERIFY2(messages[0].detail.starts_with(store_->path() + ": it holds NUL bytes"), messages[0].detail.c_str());
  // The window works as with nothing kept.
  QCOMPARE(window_->session().settings.columns, std::int16_t(1));
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(40))));
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("3"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(window_->session().settings.columns, std::int16_t(3));
  window_.reset();
  QCOMPARE(desktop_->messages.messages().size(), std::size_t(1));
  QCOMPARE(testing::ReadFile(store_->path()), garbage);
}

void SettingsTest::settingsThatCannotBeWrittenAreReportedOnce() {
  // A file where the folder of the settings goes.
  dir_->Write("config", "not a folder");
  Start();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(40))));
  for (const char* columns : {"2", "3"}) {
    testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
      Type(dialog, "columns", QString::fromLatin1(columns));
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    window_->FlushSettings();
  }
  QTRY_COMPARE(desktop_->messages.messages().size(), std::size_t(1));
  QTest::qWait(100);
  const std::vector<platform::ShownMessage> messages = desktop_->messages.messages();
  QCOMPARE(messages.size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(messages[0].text), QStringLiteral("The settings cannot be kept"));
  QVERIFY2(messages[0].detail.find(dir_->PathOf("config")) != std::string::npos, messages[0].detail.c_str());
  QCOMPARE(window_->session().settings.columns, std::int16_t(3));
}

void SettingsTest::openRecentOffersTheLastEightFilesMostRecentFirst() {
  Start();
  auto* recent = window_->findChild<QMenu*>(QStringLiteral("openRecent"));
  QVERIFY(recent != nullptr);
  // With nothing to offer, the submenu's own entry is greyed.
  QVERIFY(!recent->menuAction()->isEnabled());
  std::vector<std::string> files;
  for (int i = 1; i <= 10; ++i) {
    // The & in the name tests the escaping: in a menu text a single & marks a shortcut key, and &&
    // shows as one &.
    files.push_back(dir_->Write("file " + std::to_string(i) + " & more.txt", Lines(i)));
    window_->LoadDocument(QString::fromStdString(files.back()));
  }
  QStringList expected;
  for (int i = 0; i < 8; ++i) {
    // files counts from 0, so i = 0 gives "&1" with files[9], which is file 10, and i = 7 gives
    // "&8" with files[2], which is file 3. Files 1 and 2 have dropped off the end.
    expected << QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[9 - i]).replace("&", "&&"));
  }
  QCOMPARE(RecentEntries(), expected);
  // The fifth, file 6, chosen: it is the document, and the most recent.
  OpenRecent(Qt::Key_5);
  QCOMPARE(QString::fromStdString(window_->session().document()->DocumentName()), QStringLiteral("file 6 & more.txt"));
  QCOMPARE(RecentEntries().front(), QStringLiteral("&1 ") + QString::fromStdString(files[5]).replace("&", "&&"));
  // File 6 has moved to the front rather than being added again, so the count stays at eight.
  QCOMPARE(RecentEntries().size(), 8);
  window_.reset();
  Start();
  QCOMPARE(RecentEntries().size(), 8);
  // The order survives the restart: file 10, first until file 6 was chosen, is now second.
  QCOMPARE(RecentEntries().at(1), QStringLiteral("&2 ") + QString::fromStdString(files[9]).replace("&", "&&"));
  // Clear forgets them, in the file too.
  OpenRecent(Qt::Key_C);
  QVERIFY(RecentEntries().isEmpty());
  QVERIFY(!window_->findChild<QMenu*>(QStringLiteral("openRecent"))->menuAction()->isEnabled());
  window_->FlushSettings();
  QCOMPARE(store_->Load().values.count("recent/1"), std::size_t(0));
}

void SettingsTest::openRecentDropsAFileThatIsGoneWithTheMessageOfOpen() {
  Start();
  const std::string a = dir_->Write("a.txt", Lines(10));
  const std::string b = dir_->Write("b.txt", Lines(20));
  const std::string c = dir_->Write("c.txt", Lines(30));
  // Loaded in this order, c is entry 1, b is entry 2 and a is entry 3, so the key 2 below asks for
  // the file just removed.
  for (const std::string& file : {a, b, c}) window_->LoadDocument(QString::fromStdString(file));
  std::filesystem::remove(b);
  OpenRecent(Qt::Key_2);
  const std::vector<platform::ShownMessage> messages = desktop_->messages.messages();
  QCOMPARE(messages.size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(messages[0].text), QStringLiteral("File open  (122)"));
  QVERIFY2(messages[0].detail.find(b) != std::string::npos, messages[0].detail.c_str());
  // The document stays, and the file that is gone is no longer offered, now or at the next start.
  QCOMPARE(QString::fromStdString(window_->session().document()->DocumentName()), QStringLiteral("c.txt"));
  // With b gone, a moves up from 3 to 2 and the numbers stay without a gap.
  QCOMPARE(RecentEntries(), (QStringList{"&1 " + QString::fromStdString(c), "&2 " + QString::fromStdString(a)}));
  window_.reset();
  Start();
  QCOMPARE(RecentEntries(), (QStringList{"&1 " + QString::fromStdString(c), "&2 " + QString::fromStdString(a)}));
}

void SettingsTest::openStartsInTheFolderItWasLastIn() {
  const std::string folder = dir_->PathOf("texts");
  std::filesystem::create_directories(folder);
  const std::string notes = dir_->Write("texts/notes.txt", Lines(30));
  // The first run leaves a folder behind and the second looks at where the dialog opens.
  for (int run = 0; run < 2; ++run) {
    Start();
    QString shown;
    // Set up before the key that opens the dialog is sent. It fills shown by reference, and the
    // waits below keep that variable alive until the document is there and the dialog has gone.
    testing::WhenModalOf<QFileDialog>([&](QFileDialog* dialog) {
      shown = dialog->directory().absolutePath();
      // This is the object name of the name field in Qt's own file dialog; a native dialog has no
      // such child.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      // The full path is typed without moving the dialog to the folder first, so the folder that
      // is kept comes from the file chosen.
      name->setText(QString::fromStdString(notes));
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(window_->session().document() != nullptr);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // The first run starts wherever the desktop starts; the next one where the first ended.
    if (run == 1) QCOMPARE(shown, QString::fromStdString(folder));
    window_.reset();
  }
  QCOMPARE(QString::fromStdString(store_->Load().values.at("open/folder")), QString::fromStdString(folder));
}

// Another printer chosen in the print dialog is the printer of the next run too, as one chosen in Setup
// Printer is.
void SettingsTest::thePrinterChosenInThePrintDialogIsThereAtTheNextStart() {
  env_->Set("HOME", dir_->path());
  const std::string notes = dir_->Write("notes.txt", Lines(40));
  Start();
  QCOMPARE(window_->session().printer().deviceName, std::string("Office PDF"));
  window_->SetPrinterList([] { return std::vector<platform::PrinterName>{platform::PdfPrinter()}; });
  window_->LoadDocument(QString::fromStdString(notes));
  bool chosen = false;
  testing::WhenModalOf<PrintDialog>([&](PrintDialog* dialog) {
    QTRY_VERIFY(!dialog->waitingForPrinters());
    const int index = dialog->printers()->findText(QStringLiteral("PDF files"), Qt::MatchStartsWith);
    QVERIFY(index >= 0);
    dialog->printers()->setFocus();
    while (dialog->printers()->currentIndex() < index) QTest::keyClick(dialog->printers(), Qt::Key_Down);
    chosen = true;
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  });
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTRY_VERIFY(chosen);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(window_->session().printer().deviceName, std::string("PDF files"));
  window_.reset();
  Start();
  QCOMPARE(window_->session().printer().deviceName, std::string("PDF files"));
}

void SettingsTest::theKeptLayoutFollowsTheResolutionAndLeavesTypedOptionsOut() {
  Start();
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("2"));
    Type(dialog, "right-margin", QStringLiteral("0.7"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QCOMPARE(window_->session().settings.rightMargin, std::int16_t(210));
  window_.reset();

  // Started with a layout option of its own, then a face and another resolution chosen.
  Options typed;
  typed.layout.tabSize = "3";
  Start(typed);
  QCOMPARE(window_->session().settings.tabSize, std::int16_t(3));
  QCOMPARE(window_->session().settings.columns, std::int16_t(2));
  testing::RunFromMenu<platform::FontDialog>(*window_, Qt::Key_O, 2, Qt::Key_T, [&](platform::FontDialog& dialog) {
    Pick(dialog.styles(), QStringLiteral("Bold"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  testing::RunFromMenu<platform::PrinterSetupDialog>(*window_, Qt::Key_F, 0, Qt::Key_S,
                                                     [&](platform::PrinterSetupDialog& dialog) {
                                                       Choose(dialog.resolutions(), QStringLiteral("600 dpi"));
                                                       QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                                                     });
  // The same dots at 600 dpi: half the inches.
  QCOMPARE(window_->session().settings.rightMargin, std::int16_t(210));
  window_.reset();

  Start();
  QCOMPARE(window_->session().metrics.logPixelsY, std::int16_t(600));
  QCOMPARE(window_->session().settings.rightMargin, std::int16_t(210));
  QCOMPARE(window_->session().settings.columns, std::int16_t(2));
  QCOMPARE(window_->session().settings.tabSize, std::int16_t(8));
  QCOMPARE(window_->session().titleFont().fontRequest.weight, platform::kBoldWeight);
}

// A file that another program shares, or that a person edited, with a line that cannot be read: the
// window says so in its status bar, once, without a message box in the way; it uses what it can read,
// a layout of two of its keys included; and its write keeps the comments, the other program's section
// and the line.
void SettingsTest::linesThatCannotBeReadAreSaidInTheStatusBarAndKept() {
  const std::string variant = "face=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xe\\xff\\xff\\xff\\xff\\xff\\xff)";
  const std::string kept = "; shared with the office\n[layout]\ncolumns=2\ntab-size=4\n[body-font]\n" + variant +
                           "\n\n[other-program]\n# its own\nwindow=@Rect(0 0 640 480)\nzoom=2\n";
  std::filesystem::create_directories(dir_->PathOf("config/quira10"));
  dir_->Write("config/quira10/quira10.conf", kept);
  Start();
  QVERIFY(desktop_->messages.messages().empty());
  QCOMPARE(window_->session().settings.columns, std::int16_t(2));
  QCOMPARE(window_->session().settings.tabSize, std::int16_t(4));
  QCOMPARE(window_->session().settings.rightMargin, LayoutSettings{}.rightMargin);
  auto* bar = window_->findChild<QStatusBar*>();
  QVERIFY(bar != nullptr);
  QVERIFY(bar->isVisible());
  auto* notice = bar->findChild<QLabel*>(QStringLiteral("settingsNotice"));
  QVERIFY(notice != nullptr);
  QVERIFY(notice->isVisible());
  QCOMPARE(notice->text(), QStringLiteral("Settings: lines 6, 10 cannot be read, kept as they are"));
  QCOMPARE(notice->accessibleName(), QStringLiteral("Settings notice"));
  QCOMPARE(notice->toolTip(), QString::fromStdString(store_->path()) +
                                  QStringLiteral("\nLine 6: a value in Qt's own form, @Variant\n"
                                                 "Line 10: a value in Qt's own form, @Rect\n"
                                                 "The lines are ignored, and stay in the file as they are."));
  // Whole in the window's width, which it leaves as it was.
  QVERIFY2(notice->fontMetrics().horizontalAdvance(notice->text()) <= notice->width(), qPrintable(notice->text()));
  const int width = window_->width();
  // A menu's tips pass over it and leave it there.
  testing::ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_Escape);
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  QTRY_VERIFY(notice->isVisible());

  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(40))));
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("3"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  window_->FlushSettings();
  const std::string written = testing::ReadFile(store_->path());
  for (const std::string& part :
       {std::string("; shared with the office\n[layout]\ncolumns=3\ntab-size=4\n"), "[body-font]\n" + variant + "\n",
        std::string("\n[other-program]\n# its own\nwindow=@Rect(0 0 640 480)\nzoom=2\n")}) {
    QVERIFY2(written.find(part) != std::string::npos, written.c_str());
  }
  QCOMPARE(QString::fromStdString(store_->Load().values.at("layout/right-margin")), QStringLiteral("0.333333"));
  QVERIFY(desktop_->messages.messages().empty());
  window_.reset();

  // One line cut short: said with its reason.
  dir_->Write("config/quira10/quira10.conf", "[layout]\ncolumns=2\n[body-font]\nface=\"Courier");
  Start();
  notice = window_->findChild<QLabel*>(QStringLiteral("settingsNotice"));
  QVERIFY(notice != nullptr);
  QVERIFY(notice->isVisible());
  QCOMPARE(notice->text(), QStringLiteral("Settings: line 4 cannot be read, kept as it is"));
  QVERIFY2(notice->toolTip().contains(QStringLiteral("Line 4: its quotes are not closed")),
           qPrintable(notice->toolTip()));
  QCOMPARE(window_->session().settings.columns, std::int16_t(2));
  window_.reset();

  // A file that reads whole: no status bar, the window as it always was.
  dir_->Write("config/quira10/quira10.conf", "[layout]\ncolumns=2\n");
  Start();
  QCOMPARE(window_->findChild<QStatusBar*>(), nullptr);
  QCOMPARE(window_->session().settings.columns, std::int16_t(2));
  QCOMPARE(window_->width(), width);
}

// Another run of the program (a second window of the same user) keeps its file while this window is
// open: this window's next write changes what it changed, and what the other kept stays.
void SettingsTest::anotherRunsChoicesStayWhenThisOneWrites() {
  std::filesystem::create_directories(dir_->PathOf("config/quira10"));
  dir_->Write("config/quira10/quira10.conf", "[body-font]\nface=Courier New\n");
  Start();
  const std::string other = dir_->Write("other.txt", Lines(30));
  testing::RunOptions options;
  options.env["XDG_CONFIG_HOME"] = dir_->PathOf("config");
  options.env["QT_QPA_PLATFORM"] = "offscreen";
  {
    testing::RunningProgram second(testing::QuiraBinary(), {other}, options);
    const auto started = std::chrono::steady_clock::now();
    const auto keptByOther = [&] { return testing::ReadFile(store_->path()).find("1=" + other) != std::string::npos; };
    while (!keptByOther() && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    second.Signal(SIGTERM);
    second.Wait();
    QVERIFY(keptByOther());
  }
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("2"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  window_->FlushSettings();
  const platform::SettingsValues values = store_->Load().values;
  QCOMPARE(QString::fromStdString(values.at("layout/columns")), QStringLiteral("2"));
  QCOMPARE(QString::fromStdString(values.at("recent/1")), QString::fromStdString(other));
  QCOMPARE(QString::fromStdString(values.at("body-font/face")), QStringLiteral("Courier New"));
  window_.reset();
  Start();
  QCOMPARE(RecentEntries(), QStringList{"&1 " + QString::fromStdString(other)});
  QCOMPARE(window_->session().settings.columns, std::int16_t(2));
}

// While another run holds the file's lock the window goes on at once; the write fails after a while and
// says so once, and the change is not lost: it is written with the next one, or as the window goes.
void SettingsTest::aLockHeldByAnotherRunIsSaidAndTheChangeIsWrittenLater() {
  Start();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(40))));
  window_->FlushSettings();
  QLockFile held(QString::fromStdString(store_->path() + ".lock"));
  QVERIFY(held.tryLock(0));
  std::chrono::steady_clock::time_point clicked;
  testing::RunFromMenu<LayoutDialog>(*window_, Qt::Key_F, 0, Qt::Key_L, [&](LayoutDialog& dialog) {
    Type(dialog, "columns", QStringLiteral("3"));
    clicked = std::chrono::steady_clock::now();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  // OK is back at once, though the write waits for the lock.
  QVERIFY(std::chrono::steady_clock::now() - clicked < std::chrono::milliseconds(platform::SettingsFile::kLockWaitMs));
  QCOMPARE(window_->session().settings.columns, std::int16_t(3));
  QTRY_COMPARE_WITH_TIMEOUT(desktop_->messages.messages().size(), std::size_t(1),
                            3 * platform::SettingsFile::kLockWaitMs);
  const platform::ShownMessage message = desktop_->messages.messages()[0];
  QCOMPARE(QString::fromStdString(message.text), QStringLiteral("The settings cannot be kept"));
  QCOMPARE(QString::fromStdString(message.detail),
           QString::fromStdString(store_->path() + ": another run of the program holds it locked (" + store_->path() +
                                  ".lock)"));
  QCOMPARE(store_->Load().values.count("layout/columns"), std::size_t(0));
  held.unlock();
  window_.reset();
  QCOMPARE(QString::fromStdString(store_->Load().values.at("layout/columns")), QStringLiteral("3"));
  QVERIFY(store_->Load().values.count("recent/1") == 1);
}

}  // namespace quira

// Returns what qExec returns: 0 when all tests pass, otherwise non-zero. The tests create widgets
// and no QApplication is made here, so one has to exist before the call.
int RunSettingsTests(int argc, char** argv) {
  quira::SettingsTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "settings_test.moc"
