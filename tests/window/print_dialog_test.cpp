// File > Print... as a person fills it: opened with Ctrl+P, the printer, copies, pages and sides chosen,
// and what the job then asks of the printer and prints.
#include "app/window/print_dialog.h"

#include <cups/cups.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "platform/driver.h"
#include "platform/qt/install.h"
#include "printers/pdf/pdf_driver.h"
#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

Q_DECLARE_METATYPE(quira::platform::JobCapabilities)
Q_DECLARE_METATYPE(quira::platform::JobOptions)

namespace quira {

using platform::JobCapabilities;
using platform::JobOptions;
using platform::PrinterName;
using platform::Sides;
using testing::Click;
using testing::Lines;

namespace {

// How long a slow print server takes to answer, in milliseconds.
constexpr int kSlowAnswer = 2000;

// What the test printer can do unless a test says otherwise: all that a print dialog offers.
JobCapabilities Everything() {
  JobCapabilities can;
  can.maxCopies = 99;
  can.sides = {Sides::OneSided, Sides::TwoSidedLongEdge, Sides::TwoSidedShortEdge};
  can.collate = true;
  can.pageRanges = true;
  return can;
}

QStringList Entries(const QComboBox& box) {
  QStringList entries;
  for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
  return entries;
}

// Picks the entry of a drop-down that shows text, with the keys a person uses.
void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  QVERIFY2(index >= 0, qPrintable(Entries(*box).join(" | ")));
  box->setFocus();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

// Replaces what a field holds with text, as typed after Ctrl+A.
void TypeInto(QWidget* field, const QString& text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// The option rows of the dialog that a person sees.
QStringList Offered(PrintDialog& dialog) {
  QStringList shown;
  const std::pair<QWidget*, const char*> rows[] = {{dialog.copies(), "copies"},
                                                   {dialog.collate(), "collate"},
                                                   {dialog.pageRange(), "range"},
                                                   {dialog.sides(), "sides"},
                                                   {dialog.file(), "file"}};
  for (const auto& [field, name] : rows) {
    if (field->isVisibleTo(&dialog)) shown << QString::fromLatin1(name);
  }
  return shown;
}

}  // namespace

class PrintDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ctrlPOpensTheDialogAndWhatIsChosenReachesTheJob_data();
  void ctrlPOpensTheDialogAndWhatIsChosenReachesTheJob();
  void cancelPrintsNothingAndKeepsThePrinter_data();
  void cancelPrintsNothingAndKeepsThePrinter();
  void aWrongPageRangeKeepsTheDialogOpenUntilItIsMended_data();
  void aWrongPageRangeKeepsTheDialogOpenUntilItIsMended();
  void onlyWhatThePrinterCanDoIsOffered_data();
  void onlyWhatThePrinterCanDoIsOffered();
  void printersFoundLateJoinTheListWithoutHoldingUpTheDialog_data();
  void printersFoundLateJoinTheListWithoutHoldingUpTheDialog();
  void aPrinterSlowToSayWhatItCanDoHoldsNothingUp();
  void aDialogGoneBeforeItsAnswersTakesNoneAndTheNextOneGetsThem();
  void theFileTypedIsTheOneTheJobWrites_data();
  void theFileTypedIsTheOneTheJobWrites();
  void aFileThatIsThereIsReplacedOnlyWhenTheUserSaysSo();
  void ctrlPHeldDownOpensOneDialog();
  void withoutADocumentCtrlPOpensNothing();
  void aRangePrintedToThePdfPrinterHasThosePagesOnly();
  void aQueueOfARealSchedulerIsFoundAndTakesTheCopiesAndSides();

 private:
  void Make(const std::string& printer = "Test,TEST,port");
  // Presses Ctrl+P on the window and runs act on the print dialog once it shows; act answers it.
  void Print(const std::function<void(PrintDialog&)>& act);
  // Waits in act until the dialog knows what its printer can do.
  static void WaitForTheOffer(PrintDialog& dialog);

  std::unique_ptr<testing::TempDir> dir_;
  std::unique_ptr<testing::DesktopServices> desktop_;
  std::unique_ptr<testing::ScopedEnv> env_;
  std::unique_ptr<MainWindow> window_;
};

void PrintDialogTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  desktop_ = std::make_unique<testing::DesktopServices>();
  desktop_->driver.jobCapabilities = Everything();
  env_ = std::make_unique<testing::ScopedEnv>();
  env_->Set("PAPERSIZE", "letter");
  env_->Set("HOME", dir_->path());
}

void PrintDialogTest::cleanup() {
  window_.reset();
  env_.reset();
  desktop_.reset();
  dir_.reset();
}

void PrintDialogTest::Make(const std::string& printer) {
  Options options;
  options.printer = printer;
  window_ = std::make_unique<MainWindow>(desktop_->platform(), options);
  // No print server: the PDF printer and the current one are all there is, unless a test says.
  window_->SetPrinterList([] { return std::vector<PrinterName>{platform::PdfPrinter()}; });
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void PrintDialogTest::Print(const std::function<void(PrintDialog&)>& act) {
  bool acted = false;
  testing::WhenModalOf<PrintDialog>([&](PrintDialog* dialog) {
    act(*dialog);
    acted = true;
    // A check that failed leaves the dialog up; it goes, so that the test ends.
    if (QTest::currentTestFailed() && dialog->isVisible()) dialog->reject();
  });
  // The keys go to the window, as a person clicks on it once a dialog before has gone.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTRY_VERIFY(acted);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void PrintDialogTest::WaitForTheOffer(PrintDialog& dialog) {
  QTRY_VERIFY(!dialog.waitingForOffer());
}

void PrintDialogTest::ctrlPOpensTheDialogAndWhatIsChosenReachesTheJob_data() {
  QTest::addColumn<int>("copies");
  QTest::addColumn<QString>("range");
  QTest::addColumn<QString>("sides");  // the entry chosen; empty leaves the first
  QTest::addColumn<bool>("collate");
  QTest::addColumn<JobOptions>("expected");
  QTest::addColumn<int>("pagesLeftOut");  // of the document's pages
  // The copies that the dialog shows are asked for, one too, so that they win over a count saved for the
  // printer.
  QTest::newRow("NothingChosen") << 1 << ""
                                 << "" << true << JobOptions{1, Sides::PrinterDefault, true, "", "", true, {}} << 0;
  QTest::newRow("ThreeUncollatedCopiesOfThreePagesLongEdge")
      << 3 << " 4-5, 1"
      << "Two-sided, long edge" << false << JobOptions{3, Sides::TwoSidedLongEdge, false, "1,4-5", "", true, {}} << -3;
  QTest::newRow("FromPageTwoOnShortEdge")
      << 1 << "2-"
      << "Two-sided, short edge" << true << JobOptions{1, Sides::TwoSidedShortEdge, true, "2-", "", true, {}} << 1;
  QTest::newRow("OneSidedOverlappingRanges")
      << 2 << "1-2,2-3"
      << "One-sided" << true << JobOptions{2, Sides::OneSided, true, "1-3", "", true, {}} << -3;
}

// pagesLeftOut: the pages of the document that the job passes over; a negative count is the pages that
// it prints.
void PrintDialogTest::ctrlPOpensTheDialogAndWhatIsChosenReachesTheJob() {
  QFETCH(int, copies);
  QFETCH(QString, range);
  QFETCH(QString, sides);
  QFETCH(bool, collate);
  QFETCH(JobOptions, expected);
  QFETCH(int, pagesLeftOut);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  Click(window_->list(), 0);
  const int pages = window_->session().table.rows[0].pages;
  QVERIFY(pages > 5);
  QStringList printers;
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    printers = Entries(*dialog.printers());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print"));
    // Alt and the labels' letters reach the fields.
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    QVERIFY(dialog.copies()->hasFocus());
    if (copies != 1) TypeInto(dialog.copies(), QString::number(copies));
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    QVERIFY(dialog.pageRange()->hasFocus());
    QTest::keyClicks(dialog.pageRange(), range);
    if (!sides.isEmpty()) Choose(dialog.sides(), sides);
    QVERIFY(dialog.collate()->isEnabled() == (copies > 1));
    if (!collate) QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    // A mnemonic clicks its button as a person sees it pressed, a moment later.
    QTRY_COMPARE(dialog.collate()->isChecked(), collate);
    QVERIFY(dialog.rangeProblem()->text().isEmpty());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(printers.size(), 2);
  QCOMPARE(printers.value(0), QStringLiteral("Test"));
  QVERIFY(printers.value(1).startsWith("PDF files"));
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  QCOMPARE(desktop_->driver.jobOptions[0].device, std::string("Test"));
  QCOMPARE(desktop_->driver.jobOptions[0].options, expected);
  QCOMPARE(desktop_->driver.jobs.size(), std::size_t{1});
  QVERIFY(desktop_->driver.jobs[0].completed);
  QCOMPARE(desktop_->driver.jobs[0].name, std::string("long.txt"));
  QCOMPARE(desktop_->driver.jobs[0].pages, pagesLeftOut < 0 ? -pagesLeftOut : pages - pagesLeftOut);
  QVERIFY(desktop_->messages.messages().empty());
}

void PrintDialogTest::cancelPrintsNothingAndKeepsThePrinter_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("TheCancelButton") << "Cancel";
  QTest::newRow("TheTitleBarsClose") << "Close";
}

void PrintDialogTest::cancelPrintsNothingAndKeepsThePrinter() {
  QFETCH(QString, how);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  const FitTable before = window_->session().table;
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    TypeInto(dialog.copies(), QStringLiteral("4"));
    // Another printer chosen and then cancelled is none.
    Choose(dialog.printers(), dialog.printers()->itemText(1));
    if (how == "Esc") QTest::keyClick(&dialog, Qt::Key_Escape);
    if (how == "Cancel") {
      auto* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
      QTest::mouseClick(cancel, Qt::LeftButton);
    }
    if (how == "Close") dialog.close();
  });
  QTest::qWait(200);
  QVERIFY(!window_->printing());
  QVERIFY(desktop_->driver.jobs.empty());
  QVERIFY(desktop_->driver.jobOptions.empty());
  QCOMPARE(window_->session().printer().deviceName, std::string("Test"));
  QCOMPARE(window_->session().table.selected, before.selected);
  QVERIFY(desktop_->messages.messages().empty());
}

void PrintDialogTest::aWrongPageRangeKeepsTheDialogOpenUntilItIsMended_data() {
  QTest::addColumn<QString>("range");
  QTest::newRow("Backwards") << "3-1";
  QTest::newRow("PageZero") << "0";
  QTest::newRow("ASemicolon") << "1-3;7";
  QTest::newRow("Words") << "all";
  QTest::newRow("ADashAlone") << "-";
}

void PrintDialogTest::aWrongPageRangeKeepsTheDialogOpenUntilItIsMended() {
  QFETCH(QString, range);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  bool checked = false;
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    QTest::keyClicks(dialog.pageRange(), range);
    QVERIFY(dialog.rangeProblem()->isVisible());
    QVERIFY(dialog.rangeProblem()->text().startsWith("Not a page range"));
    // OK and Enter leave the dialog open and the field with the keys.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QTest::keyClick(dialog.pageRange(), Qt::Key_Return);
    QTest::qWait(100);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.pageRange()->hasFocus());
    QCOMPARE(dialog.pageRange()->text(), range);
    QVERIFY(window_->session().printer().status() == 0);
    QVERIFY(desktop_->driver.jobOptions.empty());
    // Mended, it prints.
    TypeInto(dialog.pageRange(), QStringLiteral("2"));
    QVERIFY(!dialog.rangeProblem()->isVisible());
    checked = true;
    QTest::keyClick(dialog.pageRange(), Qt::Key_Return);
  });
  QVERIFY(checked);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  QCOMPARE(desktop_->driver.jobOptions[0].options.pageRanges, std::string("2"));
  QCOMPARE(desktop_->driver.jobs.size(), std::size_t{1});
  QCOMPARE(desktop_->driver.jobs[0].pages, 1);
}

void PrintDialogTest::onlyWhatThePrinterCanDoIsOffered_data() {
  QTest::addColumn<JobCapabilities>("capabilities");
  QTest::addColumn<QStringList>("offered");
  QTest::addColumn<QStringList>("sides");  // the entries of the sides when they are offered
  JobCapabilities copies;
  copies.maxCopies = 7;
  JobCapabilities collated = copies;
  collated.collate = true;
  JobCapabilities oneWay;
  oneWay.sides = {Sides::OneSided};
  JobCapabilities twoWays;
  twoWays.sides = {Sides::OneSided, Sides::TwoSidedLongEdge};
  JobCapabilities ranges;
  ranges.pageRanges = true;
  // Collation without copies is nothing to choose.
  JobCapabilities collateAlone;
  collateAlone.collate = true;
  JobCapabilities all = Everything();
  all.outputFile = true;
  QTest::newRow("Nothing") << JobCapabilities{} << QStringList{} << QStringList{};
  QTest::newRow("CopiesOnly") << copies << QStringList{"copies"} << QStringList{};
  QTest::newRow("CopiesCollated") << collated << QStringList{"copies", "collate"} << QStringList{};
  QTest::newRow("OneWayToTurnTheSheet") << oneWay << QStringList{} << QStringList{};
  QTest::newRow("TwoWaysToTurnTheSheet") << twoWays << QStringList{"sides"}
                                         << QStringList{"As the printer is set up", "One-sided",
                                                        "Two-sided, long edge"};
  QTest::newRow("PageRangesOnly") << ranges << QStringList{"range"} << QStringList{};
  QTest::newRow("CollateAlone") << collateAlone << QStringList{} << QStringList{};
  QTest::newRow("Everything") << all << QStringList{"copies", "collate", "range", "sides", "file"}
                              << QStringList{"As the printer is set up", "One-sided", "Two-sided, long edge",
                                             "Two-sided, short edge"};
}

void PrintDialogTest::onlyWhatThePrinterCanDoIsOffered() {
  QFETCH(JobCapabilities, capabilities);
  QFETCH(QStringList, offered);
  QFETCH(QStringList, sides);
  desktop_->driver.jobCapabilities = capabilities;
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    QCOMPARE(Offered(dialog), offered);
    if (offered.contains("copies")) QCOMPARE(dialog.copies()->maximum(), capabilities.maxCopies);
    if (offered.contains("sides")) QCOMPARE(Entries(*dialog.sides()), sides);
    // A printer that offers nothing says so.
    QCOMPARE(dialog.status()->isVisibleTo(&dialog), offered.isEmpty());
    if (offered.isEmpty()) QVERIFY(dialog.status()->text().contains("no options"));
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  // What is not offered is not asked for; the copies shown, where they are, are.
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  JobOptions asked;
  asked.copiesGiven = offered.contains("copies");
  QCOMPARE(desktop_->driver.jobOptions[0].options, asked);
}

void PrintDialogTest::printersFoundLateJoinTheListWithoutHoldingUpTheDialog_data() {
  QTest::addColumn<bool>("serverAnswers");
  QTest::newRow("TheServerNamesAQueue") << true;
  QTest::newRow("NoServerAnswers") << false;
}

void PrintDialogTest::printersFoundLateJoinTheListWithoutHoldingUpTheDialog() {
  QFETCH(bool, serverAnswers);
  Make();
  const PrinterName lab{"lab", "TEST", "lab"};
  window_->SetPrinterList([serverAnswers, lab] {
    // As a print server that takes its time, or one that never answers until its deadline.
    QThread::msleep(kSlowAnswer);
    if (!serverAnswers) return std::vector<PrinterName>{platform::PdfPrinter()};
    return std::vector<PrinterName>{lab, {"Test", "TEST", "port"}, platform::PdfPrinter()};
  });
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  QElapsedTimer elapsed;
  elapsed.start();
  qint64 shown = -1;
  QStringList before;
  QStringList after;
  bool noted = false;
  Print([&](PrintDialog& dialog) {
    shown = elapsed.elapsed();
    before = Entries(*dialog.printers());
    QVERIFY(dialog.waitingForPrinters());
    QVERIFY(dialog.status()->text().contains("Looking for more printers"));
    // The dialog takes keys meanwhile.
    WaitForTheOffer(dialog);
    QTest::keyClicks(dialog.pageRange(), QStringLiteral("1"));
    QCOMPARE(dialog.pageRange()->text(), QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.waitingForPrinters(), 10000);
    after = Entries(*dialog.printers());
    // The printer chosen stays chosen as the list grows.
    QCOMPARE(dialog.printers()->currentIndex(), 0);
    QVERIFY(!dialog.status()->isVisible());
    if (serverAnswers) {
      Choose(dialog.printers(), QStringLiteral("lab"));
      bool said = false;
      for (QLabel* label : dialog.findChildren<QLabel*>()) {
        said = said || (label->isVisible() && label->text().contains("Setup Printer"));
      }
      noted = said;
      WaitForTheOffer(dialog);
    }
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  // Up before the answer could have come.
  QVERIFY2(shown >= 0 && shown < kSlowAnswer, qPrintable(QString::number(shown)));
  QCOMPARE(before.size(), 2);
  QCOMPARE(before.value(0), QStringLiteral("Test"));
  QVERIFY(before.value(1).startsWith("PDF files"));
  QCOMPARE(after.size(), serverAnswers ? 3 : 2);
  QCOMPARE(after.value(0), QStringLiteral("Test"));
  if (serverAnswers) QCOMPARE(after.value(1), QStringLiteral("lab"));
  QVERIFY(after.back().startsWith("PDF files"));
  // Another printer chosen is the window's printer from then on, as Setup Printer's choice is.
  const std::string device = serverAnswers ? "lab" : "Test";
  QCOMPARE(noted, serverAnswers);
  QCOMPARE(window_->session().printer().deviceName, device);
  QCOMPARE(window_->session().printer().status(), std::int16_t(0));
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  QCOMPARE(desktop_->driver.jobOptions[0].device, device);
  QCOMPARE(desktop_->driver.jobOptions[0].options.pageRanges, std::string("1"));
  // And the Print button prints there too.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{2});
  QCOMPARE(desktop_->driver.jobOptions[1].device, device);
  QCOMPARE(desktop_->driver.jobOptions[1].options, JobOptions{});
}

void PrintDialogTest::aPrinterSlowToSayWhatItCanDoHoldsNothingUp() {
  desktop_->driver.answerDelay = kSlowAnswer;
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  QElapsedTimer elapsed;
  elapsed.start();
  qint64 shown = -1;
  Print([&](PrintDialog& dialog) {
    shown = elapsed.elapsed();
    QVERIFY(dialog.waitingForOffer());
    QVERIFY(dialog.status()->text().contains("Asking the printer"));
    QCOMPARE(Offered(dialog), QStringList{});
    // OK before the printer has said prints as the printer is set up.
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  const qint64 closed = elapsed.elapsed();
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  // Up before the answer could have come.
  QVERIFY2(shown >= 0 && shown < kSlowAnswer, qPrintable(QString::number(shown)));
  QVERIFY2(closed < kSlowAnswer, qPrintable(QString::number(closed)));
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  QCOMPARE(desktop_->driver.jobOptions[0].options, JobOptions{});
  QVERIFY(desktop_->driver.jobs[0].completed);
}

void PrintDialogTest::theFileTypedIsTheOneTheJobWrites_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");  // below the home folder when relative; empty: the printer's own
  QTest::newRow("NothingTyped") << ""
                                << "";
  QTest::newRow("AnAbsolutePath") << "/srv/out/notes.pdf"
                                  << "/srv/out/notes.pdf";
  QTest::newRow("ANameAlone") << "notes.pdf"
                              << "notes.pdf";
  QTest::newRow("BelowTheHomeFolder") << "~/printed/notes.pdf"
                                      << "printed/notes.pdf";
  QTest::newRow("ACommaAndBlanks") << "/srv/My Files, old/a b.pdf"
                                   << "/srv/My Files, old/a b.pdf";
  QTest::newRow("DotsAreResolved") << "/srv/out/../in/./x.pdf"
                                   << "/srv/in/x.pdf";
}

// A printer that writes files takes the file as the user typed it, made absolute; the printer without a
// folder of its own puts a name alone in the home folder.
void PrintDialogTest::theFileTypedIsTheOneTheJobWrites() {
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  desktop_->driver.jobCapabilities.outputFile = true;
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    QVERIFY(dialog.file()->isVisible());
    QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
    QVERIFY(dialog.file()->hasFocus());
    QTest::keyClicks(dialog.file(), typed);
    QTest::keyClick(dialog.file(), Qt::Key_Return);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  const std::string file = expected.isEmpty() || expected.startsWith('/') ? expected.toStdString()
                                                                          : dir_->path() + "/" + expected.toStdString();
  QCOMPARE(desktop_->driver.jobOptions[0].options.outputFile, file);
}

void PrintDialogTest::aFileThatIsThereIsReplacedOnlyWhenTheUserSaysSo() {
  desktop_->driver.jobCapabilities.outputFile = true;
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  const QString kept = QString::fromStdString(dir_->Write("kept.pdf", "a file of the user's"));
  QStringList asked;
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    QTest::keyClicks(dialog.file(), kept);
    // No, and Esc, keep the dialog open: nothing is printed over the file.
    for (const auto answer : {QMessageBox::No, QMessageBox::Escape, QMessageBox::Yes}) {
      testing::WhenModalOf<QMessageBox>([&asked, answer](QMessageBox* box) {
        asked << box->text();
        if (answer == QMessageBox::Escape) {
          QTest::keyClick(box, Qt::Key_Escape);
        } else {
          QTest::mouseClick(box->button(answer), Qt::LeftButton);
        }
      });
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
      if (answer == QMessageBox::Yes) break;
      QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
      QVERIFY(desktop_->driver.jobOptions.empty());
    }
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(asked.size(), 3);
  QCOMPARE(asked.value(0), kept + " already exists. Replace it?");
  QCOMPARE(desktop_->driver.jobOptions.size(), std::size_t{1});
  QCOMPARE(desktop_->driver.jobOptions[0].options.outputFile, kept.toStdString());
}

// The answers for a dialog that was cancelled meanwhile go nowhere; the next dialog gets its own, and the
// window ends while the lookup's thread still waits for a server.
void PrintDialogTest::aDialogGoneBeforeItsAnswersTakesNoneAndTheNextOneGetsThem() {
  desktop_->driver.answerDelay = 300;
  Make();
  std::atomic<int> asked{0};
  window_->SetPrinterList([&asked] {
    ++asked;
    QThread::msleep(300);
    return std::vector<PrinterName>{{"lab", "TEST", "lab"}, platform::PdfPrinter()};
  });
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  Print([](PrintDialog& dialog) {
    QVERIFY(dialog.waitingForPrinters());
    dialog.reject();
  });
  QStringList found;
  Print([&found](PrintDialog& dialog) {
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.waitingForPrinters() && !dialog.waitingForOffer(), 10000);
    found = Entries(*dialog.printers());
    dialog.reject();
  });
  QCOMPARE(found.size(), 3);
  QCOMPARE(found.value(1), QStringLiteral("lab"));
  QVERIFY(desktop_->driver.jobs.empty());
  // A third question is on its way as the window goes.
  testing::WhenModalOf<PrintDialog>([](PrintDialog* dialog) { dialog->reject(); });
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  // The window goes while the lookup's thread is in the third question's wait.
  QTRY_COMPARE(asked.load(), 3);
  QElapsedTimer elapsed;
  elapsed.start();
  window_.reset();
  QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
}

void PrintDialogTest::ctrlPHeldDownOpensOneDialog() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  int opened = 0;
  testing::WhenModalOf<PrintDialog>([&](PrintDialog* dialog) {
    ++opened;
    // What the keys' auto-repeat sends meanwhile reaches the dialog, which opens nothing.
    for (int i = 0; i < 3; ++i) {
      QKeyEvent repeat(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("p"), true);
      QApplication::sendEvent(dialog, &repeat);
    }
    QTest::qWait(100);
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    dialog->reject();
  });
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTRY_COMPARE(opened, 1);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  QTest::qWait(200);
  QCOMPARE(opened, 1);
  QVERIFY(desktop_->driver.jobs.empty());
}

void PrintDialogTest::withoutADocumentCtrlPOpensNothing() {
  Make();
  QAction* print = window_->findChild<QAction*>(QStringLiteral("print"));
  QVERIFY(print != nullptr);
  QVERIFY(!print->isEnabled());
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTest::qWait(200);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(5))));
  QVERIFY(print->isEnabled());
  QTest::keyClick(window_.get(), Qt::Key_W, Qt::ControlModifier);
  QVERIFY(!print->isEnabled());
}

// The PDF printer prints the pages of the range, as the whole document's job printed them, into the file
// chosen with Browse...; the title's page count stays the document's.
void PrintDialogTest::aRangePrintedToThePdfPrinterHasThosePagesOnly() {
  const std::string folder = dir_->PathOf("out");
  QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
  Make("PDF files,PDF," + platform::PdfPortName(folder));
  const std::string text = testing::ReadFile("/usr/share/common-licenses/GPL-3");
  window_->LoadDocument(QString::fromStdString(dir_->Write("GPL-3", text)));
  // A row of several pages.
  const QStringList rows = testing::Texts(*window_->list());
  int row = 0;
  while (row < rows.size() && window_->session().table.rows[row].pages < 5) ++row;
  QVERIFY(row < rows.size());
  Click(window_->list(), row);
  const int pages = window_->session().table.rows[row].pages;
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  const std::string whole = window_->lastOutput().toStdString();
  QCOMPARE(whole, folder + "/GPL-3.pdf");
  QCOMPARE(testing::PdfPageCount(whole), pages);
  const QStringList wholePages = QString::fromStdString(testing::PdfText(whole)).split(u'\f');

  const QString chosen = QString::fromStdString(folder + "/pages two and four.pdf");
  QString shownFile;
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Print([&](PrintDialog& dialog) {
    WaitForTheOffer(dialog);
    QVERIFY(dialog.file()->isVisible());
    // The file that the printer would write, the first name free beside the one before.
    shownFile = dialog.file()->text();
    QVERIFY(!dialog.copies()->isVisible());
    QTest::keyClicks(dialog.pageRange(), QStringLiteral("4,2"));
    testing::WhenModalOf<QFileDialog>([&](QFileDialog* files) {
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(chosen);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(dialog.file()->text(), chosen);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QVERIFY(desktop_->messages.messages().empty());
  QCOMPARE(shownFile, QString::fromStdString(folder + "/GPL-3 (2).pdf"));
  QCOMPARE(window_->lastOutput(), chosen);
  const std::string part = chosen.toStdString();
  QCOMPARE(testing::PdfPageCount(part), 2);
  const QStringList partPages = QString::fromStdString(testing::PdfText(part)).split(u'\f');
  QVERIFY(partPages.size() >= 2);
  QCOMPARE(partPages[0], wholePages.value(1));
  QCOMPARE(partPages[1], wholePages.value(3));
  const QString count = QStringLiteral("/%1").arg(pages);
  QVERIFY2(partPages[0].contains("2" + count), qPrintable(partPages[0].left(200)));
  QVERIFY2(partPages[1].contains("4" + count), qPrintable(partPages[1].left(200)));
  // Kept for a person to look at the pages, when asked to.
  if (const QByteArray shots = qgetenv("QUIRA10_SHOTS"); !shots.isEmpty()) {
    QFile::copy(chosen, QString::fromLocal8Bit(shots) + "/pages-2-and-4.pdf");
    QFile::copy(QString::fromStdString(whole), QString::fromLocal8Bit(shots) + "/whole.pdf");
  }
  // Nothing else was written beside the two files.
  QCOMPARE(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 2);
}

// A private scheduler's queues come from the server, as the window asks it on the lookup's thread; the
// queue chosen says what it can do, and the job carries the copies and the sides chosen.
void PrintDialogTest::aQueueOfARealSchedulerIsFoundAndTakesTheCopiesAndSides() {
  env_->Set("CUPS_SERVER", dir_->PathOf("no-scheduler.sock"));
  cupsSetServer(nullptr);
  testing::PrivateCups cups;
  if (!cups.Start("office") || !cups.AddQueue("lab", {.papers = {}, .unknownDefault = false, .duplex = true})) {
    cupsSetServer(nullptr);
    QUIRA_QSKIP_OUTSIDE_CI(cups.error());
  }
  cupsSetServer(nullptr);
  Make("office,CUPS,office");
  window_->SetPrinterList(platform::AvailablePrinters);
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(400))));
  QStringList printers;
  QStringList offered;
  QStringList sides;
  Print([&](PrintDialog& dialog) {
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.waitingForPrinters(), 10000);
    printers = Entries(*dialog.printers());
    Choose(dialog.printers(), QStringLiteral("lab"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.waitingForOffer(), 10000);
    offered = Offered(dialog);
    sides = Entries(*dialog.sides());
    TypeInto(dialog.copies(), QStringLiteral("3"));
    Choose(dialog.sides(), QStringLiteral("Two-sided, short edge"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  const auto messages = desktop_->messages.messages();
  QVERIFY2(messages.empty(), messages.empty() ? "" : messages[0].detail.c_str());
  QCOMPARE(printers.value(0), QStringLiteral("office"));
  QVERIFY2(printers.contains("lab"), qPrintable(printers.join(" | ")));
  QVERIFY(printers.back().startsWith("PDF files"));
  QVERIFY2(offered.contains("copies") && offered.contains("sides") && offered.contains("range"),
           qPrintable(offered.join(" | ")));
  QVERIFY(!offered.contains("file"));
  QVERIFY2(sides.contains("Two-sided, short edge"), qPrintable(sides.join(" | ")));
  QCOMPARE(window_->session().printer().deviceName, std::string("lab"));
  const QString output = window_->lastOutput();
  QVERIFY2(output.startsWith("lab-"), qPrintable(output));
  const std::map<std::string, std::string> job = testing::JobAttributes(output.mid(4).toInt());
  QCOMPARE(QString::fromStdString(job.count("copies") ? job.at("copies") : "-"), QStringLiteral("3"));
  QCOMPARE(QString::fromStdString(job.count("sides") ? job.at("sides") : "-"), QStringLiteral("two-sided-short-edge"));
  window_.reset();
  cupsSetServer(nullptr);
}

}  // namespace quira

int RunPrintDialogTests(int argc, char** argv) {
  quira::PrintDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "print_dialog_test.moc"
