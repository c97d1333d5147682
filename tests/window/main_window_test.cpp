// The main window as a person uses it: through its menus, clicks and keys, on the offscreen platform.
#include "app/window/main_window.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/abort_dialog.h"
#include "app/window/help_window.h"
#include "app/window/print_dialog.h"
#include "app/window/status_panel.h"
#include "app/window/translations.h"
#include "app/window/window_app.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "platform/widgets/qt_message_presenter.h"
#include "print/print_job.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "version.h"
#include "window/window_support.h"

namespace quira {

using testing::ChooseFromMenu;
using testing::Click;
using testing::DoubleClick;
using testing::Lines;
using testing::MenuItem;
using testing::TestDriver;
using testing::Texts;
using testing::WhenModal;

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void isAFixedWindowNamedQuira10();
  void hasTheMenuOfTheProgram_data();
  void hasTheMenuOfTheProgram();
  void withoutADocumentShowsNoListAndNoPrintButton();
  void openLoadsTheChosenFileAndListsItsLayouts();
  void cancelInOpenChangesNothing();
  void openingAFileThatIsNotThereShows122AndKeepsTheDocument();
  void closeEmptiesTheWindow();
  void theTitleNamesTheDocument_data();
  void theTitleNamesTheDocument();
  void theTitleFollowsTheDocument();
  void pasteOverMakesTheClipboardsTextTheDocument();
  void aClickSelectsARowAndADoubleClickPrintsWithIt();
  void thePrintButtonAndEnterPrintTheSelectedRow();
  void theAbortDialogStopsTheJob_data();
  void theAbortDialogStopsTheJob();
  void noSecondJobStartsAndAClosingWindowCancelsTheJobFirst();
  void theProgramsEndDuringAJobCancelsItAndWaitsForItsThread();
  void exitClosesTheWindowAndTheHelp();
  void aMissingHelpPageSaysWhereItWasLookedFor();
  void aboutShowsTheNameAndTheVersion();
  void aBrokenEntryIsShownBeforeTheWindow();
  void theMessageBoxHasItsCaptionTextDetailAndOneButton();
  void whileMinimizedARepaintOnlyRecomputes();
  void thePanelIsReadableByAScreenReader();
  void aFileCutAtTheLimitOfLinesSaysSoInTheMessageAndThePanel();
  void aFileDroppedOnTheOpenWindowIsLoadedNotPrinted();
  void severalFilesDroppedArePrintedInOrderEachByItsPlace();
  void aDroppedFileThatDoesNotLoadIsSkipped();
  void theFirstJobThatFailsStopsTheBatch();
  void anEmptyDocumentSaysThereIsNothingToPrint();
  void aJobCancelledInTheBatchLetsItGoOn();
  void aFileDroppedOnTheIconIsPrinted();
  void aDropDuringAJobWaitsForIt();
  void aCloseDuringABatchsMessageBoxEndsTheBatchAndTheProgram_data();
  void aCloseDuringABatchsMessageBoxEndsTheBatchAndTheProgram();
  void aCloseWhileTheOpenWindowsMessageBoxIsUpEndsTheProgram();
  void severalFilesAtTheStartAreAskedForOnce_data();
  void severalFilesAtTheStartAreAskedForOnce();
  void oneFileAtTheStartIsLoadedWithoutAQuestion();
  void aSignalCancelsTheJobAndEndsTheProgram_data();
  void aSignalCancelsTheJobAndEndsTheProgram();
  void enterHeldDownPrintsOnce_data();
  void enterHeldDownPrintsOnce();
  void enterHeldDownDoesNotCancelTheJobItStarted_data();
  void enterHeldDownDoesNotCancelTheJobItStarted();
  void linksToElsewhereAreNotTaken();
  void everyTextFitsAtTheDesktopsFont_data();
  void everyTextFitsAtTheDesktopsFont();

 private:
  void Make(const std::string& printer = "Test,TEST,port");
  // Opens path through File > Open, typed into the file dialog.
  void OpenThroughTheMenu(const QString& path);
  // Drops urls on the window as a file manager does; whether the drag was taken.
  bool Drop(const QList<QUrl>& urls);
  // Files of names in the test's folder, each of lines lines.
  QList<QUrl> Files(const QStringList& names, int lines = 10);
  // A fresh press, not marked as auto-repeat; the tests of held keys depend on that difference
  // from RepeatedKey().
  void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
  }
  // A press and release of key as its auto-repeat makes them while it is held down.
  static void RepeatedKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // QTest::keyClick cannot mark a key as auto-repeat, so press and release are sent one by one
    // with simulateEvent, whose last argument here is that mark. Return carries the text that a
    // real one has.
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QTest::simulateEvent(widget, true, key, modifiers, text, true);
    QTest::simulateEvent(widget, false, key, modifiers, text, true);
  }
  // The paths of files named in the test's folder: "folder" a folder, "fifo" a FIFO, any other a text of
  // lines lines.
  std::vector<std::string> Paths(const QStringList& names, int lines = 10);
  // The dialog of the job that runs, or null.
  static AbortDialog* RunningJobsDialog() {
    // Being an AbortDialog is not enough: a hidden one may still exist, and a click on it would
    // not reach the job that runs.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<AbortDialog*>(top); found != nullptr && found->isVisible()) return found;
    }
    return nullptr;
  }
  // Runs the window as the program does, with files, until it ends; gives its exit status, or -1 when it
  // was still running after half a minute.
  int RunUntilItEnds(const std::vector<std::string>& files);

  // Members are destroyed in reverse order, so the window goes before the platform it was given,
  // and the platform before the driver and the presenter registered with it. A new member belongs
  // above the ones that use it.
  std::unique_ptr<testing::TempDir> dir_;
  platform::Platform& platform() { return system_->platform(); }

  std::unique_ptr<platform::MessageRecorder> messages_;
  // Lives through all the tests, where the members around it are built anew for each, so init()
  // has to empty it.
  TestDriver driver_;
  std::unique_ptr<platform::SystemPlatform> system_;
  std::unique_ptr<MainWindow> window_;
};

void MainWindowTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  messages_ = std::make_unique<platform::MessageRecorder>();
  system_ = std::make_unique<platform::SystemPlatform>(platform::Profile::FromEnvironment());
  platform().AddDriver("TEST", driver_);
  platform().set_presenter(messages_.get());
  driver_.jobs.clear();
  driver_.onPage = nullptr;
  driver_.endPageResult = nullptr;
}

void MainWindowTest::cleanup() {
  // The window works on the platform, and the platform has a pointer to the recorder, so they go
  // in this order. A job that still runs is cancelled and waited for as the window is destroyed.
  window_.reset();
  system_.reset();
  messages_.reset();
  dir_.reset();
}

// Returns with the window shown and active, since shortcuts such as Ctrl+P and F1 work only in the
// active window. The printer entry has three fields separated by commas; one without them makes
// the window report an error before it is visible.
void MainWindowTest::Make(const std::string& printer) {
  Options options;
  options.printer = printer;
  window_ = std::make_unique<MainWindow>(platform(), options);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowTest::OpenThroughTheMenu(const QString& path) {
  // Armed before the menu is used, as the dialog has to be answered while it is up. The name field
  // is found by the object name that Qt's own file dialog gives it; a native dialog of the desktop
  // would have no such child.
  WhenModal([path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog != nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
  });
  // The keys are the mnemonics of the popup and of its item, F for &File and O for &Open, and 0 is
  // the popup's place in the menu bar. Edit is 1 and Help is 3 in the same way.
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_O);
}

bool MainWindowTest::Drop(const QList<QUrl>& urls) {
  // sendEvent delivers an event before it returns, so the data and both events can live on the
  // stack.
  QMimeData mime;
  mime.setUrls(urls);
  const QPoint at = window_->panel()->geometry().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  // No drop follows an enter that was refused, just as in a real drag. False therefore means
  // refused at either step.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  return drop.isAccepted();
}

QList<QUrl> MainWindowTest::Files(const QStringList& names, int lines) {
  QList<QUrl> urls;
  // A name that starts with "missing" gets a path but no file, so a.txt and missing.txt give two
  // urls, of which the second cannot be opened. The order is kept, as the tests check each job's
  // place.
  for (const QString& name : names) {
    const std::string path =
        name.startsWith("missing") ? dir_->PathOf(name.toStdString()) : dir_->Write(name.toStdString(), Lines(lines));
    urls << QUrl::fromLocalFile(QString::fromStdString(path));
  }
  return urls;
}

std::vector<std::string> MainWindowTest::Paths(const QStringList& names, int lines) {
  std::vector<std::string> paths;
  // Unlike in Files(), a name with "missing" in it is written here like any other. The folder and
  // the FIFO exist but are no texts to load: the tests expect message 122 for both, where a plain
  // blocking open of a FIFO without a writer would hang.
  for (const QString& name : names) {
    const std::string path = dir_->PathOf(name.toStdString());
    if (name == "folder") {
      ::mkdir(path.c_str(), 0700);
    } else if (name == "fifo") {
      ::mkfifo(path.c_str(), 0600);
    } else {
      dir_->Write(name.toStdString(), Lines(lines));
    }
    paths.push_back(path);
  }
  return paths;
}

int MainWindowTest::RunUntilItEnds(const std::vector<std::string>& files) {
  // The loop then returns -1, which no proper end gives: a close ends with 0 and a signal with 128
  // plus its number. The timer is a local, so it is gone when this returns and cannot end the loop
  // of a later test.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  watchdog.start(30000);
  return RunMainWindow(*window_, files);
}

// The message box that is up, or null.
QMessageBox* MessageBoxShown() {
  // A message box is a window of its own even when it has a parent, so it is found among the
  // top-level widgets.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Runs act, once, on the first message box that comes up.
void WhenMessageBox(std::function<void(QMessageBox*)> act) {
  // Returns at once and polls every 10 ms. A box that waits for its answer runs an event loop, and
  // the timer fires in it, so act can answer the very box that holds up the caller.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QMessageBox* box = MessageBoxShown();
    if (box == nullptr) return;
    // Stopped before act runs: act may run the event loop or bring up another box, and a further
    // tick would call it a second time. The timer is still inside its own signal, so it is deleted
    // later and not on the spot.
    timer->stop();
    timer->deleteLater();
    act(box);
  });
  timer->start();
}

// Answers the first message box, the question that several files at the start ask, through its button;
// then runs then, once, on the next box that comes up.
void WhenAskedAnswer(QMessageBox::StandardButton answer, std::function<void(QMessageBox*)> then = nullptr) {
  WhenMessageBox([answer, then](QMessageBox* question) {
    QAbstractButton* button = question->button(answer);
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Armed only after the click has closed the question. Armed earlier, the poll would find the
    // question itself, still visible, and hand it to then.
    if (then) WhenMessageBox(then);
  });
}

// Counts the message boxes that come up, each as it shows.
class BoxCounter final : public QObject {
 public:
  // A filter on the application sees the events of all its widgets, so a box is counted even if it
  // comes and goes between two ticks of a polling timer.
  BoxCounter() { qApp->installEventFilter(this); }
  ~BoxCounter() override { qApp->removeEventFilter(this); }
  BoxCounter(const BoxCounter&) = delete;
  BoxCounter& operator=(const BoxCounter&) = delete;
  int shown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr) ++shown_;
    // False lets the event go on, so the box shows as usual.
    return false;
  }

 private:
  int shown_ = 0;
};

// Keeps the order in which the driver listed the jobs. A job of a batch has its place behind the
// name after two spaces, as in "b.txt  (2 of 3)"; one started with the print button has the
// document's name alone.
QStringList JobNames(const std::vector<testing::Job>& jobs) {
  QStringList names;
  for (const testing::Job& job : jobs) names << QString::fromStdString(job.name);
  return names;
}

void MainWindowTest::aFileDroppedOnTheOpenWindowIsLoadedNotPrinted() {
  Make();
  QVERIFY(Drop(Files({"one.txt"})));
  // The load may come after Drop() has returned, hence the retry.
  QTRY_VERIFY(window_->session().document() != nullptr);
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("one.txt"));
  QVERIFY(window_->list()->isVisible());
  // There is nothing to poll for when nothing should happen, so a job started by mistake gets 50
  // ms to show itself. The other waits before a check that something did not happen serve the same
  // end.
  QTest::qWait(50);
  QVERIFY(driver_.jobs.empty());
}

void MainWindowTest::severalFilesDroppedArePrintedInOrderEachByItsPlace() {
  Make();
  QVERIFY(Drop(Files({"a.txt", "b.txt", "c.txt"})));
  // The driver lists a job when it ends, not when it starts, so three entries mean three ended
  // jobs and completed can be read at once.
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{3});
  QCOMPARE(JobNames(driver_.jobs), (QStringList{"a.txt  (1 of 3)", "b.txt  (2 of 3)", "c.txt  (3 of 3)"}));
  for (const testing::Job& job : driver_.jobs) QVERIFY(job.completed);
  // The window shows the last file, brought up to date.
  QTRY_COMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("c.txt"));
  QVERIFY(window_->panel()->accessibleDescription().contains("Document: c.txt"));
  // The row marked on the screen has to be the one that the session has selected, after a batch as
  // after a single load.
  QCOMPARE(window_->list()->currentRow(), int(window_->session().table.selected));
  QVERIFY(messages_->messages().empty());
}

void MainWindowTest::aDroppedFileThatDoesNotLoadIsSkipped() {
  Make();
  QVERIFY(Drop(Files({"a.txt", "missing.txt", "c.txt"})));
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{2});
  // The place is counted among the files dropped and not among the jobs run, so c.txt stays 3 of 3
  // although only two files print.
  QCOMPARE(JobNames(driver_.jobs), (QStringList{"a.txt  (1 of 3)", "c.txt  (3 of 3)"}));
  QCOMPARE(messages_->messages().size(), std::size_t{1});
  QCOMPARE(messages_->messages()[0].text, std::string("File open  (122)"));
}

void MainWindowTest::theFirstJobThatFailsStopsTheBatch() {
  Make();
  driver_.endPageResult = [](int job, int) {
    return job == 0 ? platform::JobResult::Failed : platform::JobResult::Done;
  };
  QVERIFY(Drop(Files({"a.txt", "b.txt", "c.txt"})));
  QTRY_COMPARE(messages_->messages().size(), std::size_t{1});
  QTest::qWait(50);
  QCOMPARE(messages_->messages()[0].text, std::string("General Print  (399)"));
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  // The second file was not even loaded, and the window shows what it has.
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("a.txt"));
  QVERIFY(window_->list()->isVisible());
}

void MainWindowTest::anEmptyDocumentSaysThereIsNothingToPrint() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("empty.txt", "")));
  // The empty file did load, so the button is there to be clicked. The refusal comes with the
  // print, as a message and without a job.
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_COMPARE(messages_->messages().size(), std::size_t{1});
  QCOMPARE(messages_->messages()[0].text, std::string("Nothing to print: empty.txt has no lines"));
  QVERIFY(driver_.jobs.empty());
  // In a batch it is skipped, and the files after it print.
  QVERIFY(Drop({QUrl::fromLocalFile(QString::fromStdString(dir_->Write("blank.txt", ""))), Files({"b.txt"})[0]}));
  // blank.txt is file 1 of 2 and is refused like empty.txt before it; b.txt then prints as 2 of 2.
  // The counts go on from the first half, which left one message and no job.
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(JobNames(driver_.jobs), (QStringList{"b.txt  (2 of 2)"}));
  QCOMPARE(messages_->messages().size(), std::size_t{2});
  QCOMPARE(messages_->messages()[1].text, std::string("Nothing to print: blank.txt has no lines"));
}

void MainWindowTest::aJobCancelledInTheBatchLetsItGoOn() {
  Make();
  driver_.onPage = [&](int) {
    if (!driver_.jobs.empty()) return;
    AbortDialog* abort = RunningJobsDialog();
    QVERIFY(abort != nullptr);
    QTest::mouseClick(abort->cancelButton(), Qt::LeftButton);
  };
  QVERIFY(Drop(Files({"a.txt", "b.txt", "c.txt"}, 200)));
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{3});
  QVERIFY(!driver_.jobs[0].completed);
  QVERIFY(driver_.jobs[1].completed);
  QVERIFY(driver_.jobs[2].completed);
  QVERIFY(messages_->messages().empty());
}

void MainWindowTest::aFileDroppedOnTheIconIsPrinted() {
  Make();
  window_->showMinimized();
  QTRY_VERIFY(window_->isMinimized());
  QVERIFY(Drop(Files({"one.txt"})));
  // On the minimized window a single file is a batch of one, and its name says so with (1 of 1).
  // The same file dropped on the open window would only be loaded.
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(JobNames(driver_.jobs), QStringList{"one.txt  (1 of 1)"});
  QVERIFY(window_->isMinimized());
}

void MainWindowTest::aDropDuringAJobWaitsForIt() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("first.txt", Lines(300))));
  const QList<QUrl> later = Files({"later.txt"});
  // -1 until a drop has been tried, then 0 for refused and 1 for taken. The first value also keeps
  // the page callback to a single attempt.
  int taken = -1;
  driver_.onPage = [&](int page) {
    if (page != 1 || taken != -1) return;
    // The window takes no input during a job: the drag is refused, as its pointer shows.
    taken = Drop(later) ? 1 : 0;
  };
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(taken, 0);
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("first.txt"));

  // Between the jobs of a batch the window takes drops again (a message box is up): they wait for it.
  class DropWhileShown final : public platform::MessagePresenter {
   public:
    // Registers itself with the platform through shown_. That member is declared last, so the list
    // of texts and drop_ are ready before a message can arrive, and it is the first to go at the
    // end.
    DropWhileShown(platform::Platform& platform, std::function<void()> drop)
        : drop_(std::move(drop)), shown_(platform, *this) {}
    void Show(std::string_view text, std::string_view, std::string_view) override {
      shown.emplace_back(text);
      // Only the first message drops the file; a drop at each one would bring the same file in
      // again.
      if (shown.size() == 1) drop_();
    }
    std::vector<std::string> shown;

   private:
    std::function<void()> drop_;
    platform::PresenterFor shown_;
  } presenter(platform(), [&] { taken = Drop(later) ? 1 : 0; });
  driver_.onPage = nullptr;
  // missing.txt comes first so that its message falls inside the batch, with b.txt still to print.
  // The message drops later.txt, which is taken and waits; b.txt prints as 2 of 2; then later.txt
  // is loaded. With first.txt from above that makes two jobs.
  QVERIFY(Drop(Files({"missing.txt", "b.txt"})));
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{2});
  QCOMPARE(presenter.shown, std::vector<std::string>{"File open  (122)"});
  QCOMPARE(taken, 1);
  QCOMPARE(JobNames(driver_.jobs).last(), QStringLiteral("b.txt  (2 of 2)"));
  // The drop that waited came after the batch: one file on the open window, loaded, not printed.
  QTRY_COMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("later.txt"));
  QTest::qWait(50);
  QCOMPARE(driver_.jobs.size(), std::size_t{2});
}

// Each row has one entry that cannot be loaded, and the window is closed while the message about
// it is up. What comes after it must not print: of a.txt, folder and c.txt, the first is done as 1
// of 3, the folder brings the box, and c.txt is left out.
void MainWindowTest::aCloseDuringABatchsMessageBoxEndsTheBatchAndTheProgram_data() {
  QTest::addColumn<bool>("dropped");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("printed");
  QTest::newRow("GivenAtTheStartAFolderFirst") << false << QStringList{"folder", "b.txt", "c.txt"} << QStringList{};
  QTest::newRow("GivenAtTheStartAFifoFirst")
      << false << QStringList{"fifo", "a.txt", "b.txt", "c.txt"} << QStringList{};
  QTest::newRow("DroppedAFifoFirst") << true << QStringList{"fifo", "b.txt", "c.txt"} << QStringList{};
  QTest::newRow("DroppedAFolderBetweenJobs")
      << true << QStringList{"a.txt", "folder", "c.txt"} << QStringList{"a.txt  (1 of 3)"};
}

void MainWindowTest::aCloseDuringABatchsMessageBoxEndsTheBatchAndTheProgram() {
  QFETCH(bool, dropped);
  QFETCH(QStringList, files);
  QFETCH(QStringList, printed);
  Make();
  // The desktop's message box, which runs an event loop of its own while it is up.
  platform::QtMessagePresenter presenter;
  // The real boxes take the recorder's place while this object lives.
  const platform::PresenterFor boxes(platform(), presenter);
  const std::vector<std::string> paths = Paths(files);
  QString shown;
  bool upWhileTheBoxIs = false;
  // Runs in the box's event loop, before RunUntilItEnds() has returned, so the locals it refers to
  // still exist. It only notes what it sees: a QVERIFY in here would leave this function and not
  // the test.
  const auto act = [&](QMessageBox* box) {
    shown = box->text();
    // The title bar's close; the window waits for the box, which is still to be answered.
    window_->close();
    upWhileTheBoxIs = window_->isVisible() && box->isVisible();
    // The window that is to close takes no job of its own either.
    if (window_->printButton()->isVisible()) QTest::mouseClick(window_->printButton(), Qt::LeftButton);
    // For 50 ms more the window that was told to close could go, or start a job, with the box
    // still up. As box is the context, the click is dropped if the box is destroyed first.
    QTimer::singleShot(50, box, [box] { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); });
  };
  // Files given at the start print once the question has been answered Yes; a drop asks nothing.
  if (dropped) {
    WhenMessageBox(act);
  } else {
    WhenAskedAnswer(QMessageBox::Yes, act);
  }
  if (dropped) {
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    // The drop has to come while the program runs, so a zero timer holds it back until the loop
    // inside RunUntilItEnds() turns.
    QTimer::singleShot(0, window_.get(), [this, urls] { QVERIFY(Drop(urls)); });
  }
  const int status = RunUntilItEnds(dropped ? std::vector<std::string>{} : paths);
  QCOMPARE(shown, QStringLiteral("File open  (122)"));
  QCOMPARE(JobNames(driver_.jobs), printed);
  QCOMPARE(status, 0);
  QVERIFY(upWhileTheBoxIs);
  QVERIFY(!window_->isVisible());
  QVERIFY(MessageBoxShown() == nullptr);
}

void MainWindowTest::aCloseWhileTheOpenWindowsMessageBoxIsUpEndsTheProgram() {
  Make();
  platform::QtMessagePresenter presenter;
  const platform::PresenterFor boxes(platform(), presenter);
  bool closed = false;
  // No batch waits for the box: the window goes at once, and its box with it.
  WhenMessageBox([&](QMessageBox*) { closed = window_->close(); });
  // One path is no batch: it is loaded without a question, and the message about it does not hold
  // the window. close() therefore succeeds at once, where the window of a batch stays until its
  // box is answered.
  QCOMPARE(RunUntilItEnds(Paths({"folder"})), 0);
  QVERIFY(closed);
  QVERIFY(!window_->isVisible());
  QVERIFY(MessageBoxShown() == nullptr);
  QVERIFY(window_->session().document() == nullptr);
}

// questions is the number of boxes that may come up in the whole run: one for files given at the
// start, none for a drop. The row of the drop has NoButton, as there is nothing to answer.
void MainWindowTest::severalFilesAtTheStartAreAskedForOnce_data() {
  QTest::addColumn<bool>("dropped");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("questions");
  QTest::addColumn<QStringList>("printed");
  QTest::newRow("AtTheStartYes") << false << int(QMessageBox::Yes) << 1
                                 << QStringList{"a.txt  (1 of 2)", "b.txt  (2 of 2)"};
  QTest::newRow("AtTheStartNo") << false << int(QMessageBox::No) << 1 << QStringList{};
  QTest::newRow("DroppedWithoutAQuestion")
      << true << int(QMessageBox::NoButton) << 0 << QStringList{"a.txt  (1 of 2)", "b.txt  (2 of 2)"};
}

void MainWindowTest::severalFilesAtTheStartAreAskedForOnce() {
  QFETCH(bool, dropped);
  QFETCH(int, answer);
  QFETCH(int, questions);
  QFETCH(QStringList, printed);
  Make();
  const std::vector<std::string> paths = Paths({"a.txt", "b.txt"});
  const BoxCounter boxes;
  QString asked;
  // True to begin with, so the check below also fails if the question never came up.
  bool startedBeforeTheAnswer = true;
  QStringList buttonNames;
  QWidget* over = nullptr;
  if (!dropped) {
    WhenMessageBox([&](QMessageBox* box) {
      asked = box->text();
      over = box->parentWidget();
      startedBeforeTheAnswer = window_->printing() || !driver_.jobs.empty();
      // Accessible names come without the & of a mnemonic, so they compare as plain words.
      for (QAbstractButton* button : box->buttons()) {
        buttonNames << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
      }
      QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
    });
  } else {
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    QTimer::singleShot(0, window_.get(), [this, urls] { QVERIFY(Drop(urls)); });
  }
  // The window closes, as its title bar's button closes it, once the jobs that are to come have ended;
  // after No, once a batch would have had time to start.
  QElapsedTimer settled;
  // Closes the window once there is no box, no running job and exactly the expected list of jobs,
  // for 300 ms on end. After No that list is empty, so the time runs from the moment the question
  // is gone, and a batch started by mistake would show in it. A job too many never matches
  // printed: the window is then not closed, and the watchdog ends the run with -1.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (MessageBoxShown() != nullptr || window_->printing() || JobNames(driver_.jobs) != printed) {
      // Starts the quiet time over, so that the 300 ms cannot be pieced together from several
      // pauses.
      settled.invalidate();
      return;
    }
    if (!settled.isValid()) settled.start();
    if (settled.elapsed() >= 300) window_->close();
  });
  closer.start();
  QCOMPARE(RunUntilItEnds(dropped ? std::vector<std::string>{} : paths), 0);
  QCOMPARE(boxes.shown(), questions);
  QCOMPARE(JobNames(driver_.jobs), printed);
  for (const testing::Job& job : driver_.jobs) QVERIFY(job.completed);
  QVERIFY(messages_->messages().empty());
  if (dropped) return;
  QCOMPARE(asked, QStringLiteral("Print 2 files?"));
  QVERIFY(!startedBeforeTheAnswer);
  QCOMPARE(over, window_.get());
  // The order of the buttons depends on the style and the desktop, so they are sorted before the
  // compare.
  buttonNames.sort();
  QCOMPARE(buttonNames, (QStringList{"No", "Yes"}));
  // After No the window stays as it opened, with no document of the ones given.
  if (answer == QMessageBox::No) QVERIFY(window_->session().document() == nullptr);
}

void MainWindowTest::oneFileAtTheStartIsLoadedWithoutAQuestion() {
  Make();
  const BoxCounter boxes;
  QTimer closer;
  closer.setInterval(10);
  // Waits for the document and then closes the window. If the load never came, this would go on
  // polling until the watchdog gave -1, which fails the compare below.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (window_->session().document() == nullptr) return;
    // A moment more for a question or a job that would come after the load.
    closer.stop();
    QTimer::singleShot(200, window_.get(), [this] { window_->close(); });
  });
  closer.start();
  QCOMPARE(RunUntilItEnds(Paths({"notes.txt"})), 0);
  QCOMPARE(boxes.shown(), 0);
  QVERIFY(driver_.jobs.empty());
  QVERIFY(window_->session().document() != nullptr);
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("notes.txt"));
}

// when says what the program is doing as the signal comes; idle is the last else of the test, as
// it has no branch named for it.
void MainWindowTest::aSignalCancelsTheJobAndEndsTheProgram_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<QString>("when");
  QTest::newRow("TerminateDuringAJob") << int(SIGTERM) << "job";
  QTest::newRow("InterruptDuringAJob") << int(SIGINT) << "job";
  QTest::newRow("HangUpDuringAJob") << int(SIGHUP) << "job";
  QTest::newRow("TerminateWithoutAJob") << int(SIGTERM) << "idle";
  QTest::newRow("TerminateDuringAMessageBox") << int(SIGTERM) << "box";
  QTest::newRow("TerminateDuringTheQuestion") << int(SIGTERM) << "question";
}

void MainWindowTest::aSignalCancelsTheJobAndEndsTheProgram() {
  QFETCH(int, signal);
  QFETCH(QString, when);
  Make();
  platform::QtMessagePresenter presenter;
  const platform::PresenterFor boxes(platform(), presenter);
  std::vector<std::string> files;
  if (when == "job") {
    // A batch of two long files: the signal comes during the first one's second page.
    files = Paths({"long.txt", "other.txt"}, 3000);
    // raise() returns after the signal's handler has run, so the signal is in before the driver
    // goes on from page 2.
    driver_.onPage = [signal](int page) {
      if (page == 2) ::raise(signal);
    };
    WhenAskedAnswer(QMessageBox::Yes);
  } else if (when == "box") {
    files = Paths({"fifo", "b.txt"});
    // The first box is the question, which is answered Yes; the signal comes at the second, the
    // message about the FIFO.
    WhenAskedAnswer(QMessageBox::Yes, [signal](QMessageBox*) { ::raise(signal); });
  } else if (when == "question") {
    files = Paths({"a.txt", "b.txt"});
    WhenMessageBox([signal](QMessageBox*) { ::raise(signal); });
  } else {
    files = Paths({"notes.txt"});
    // A single file brings neither a question nor a job, so the signal finds the window with
    // nothing under way.
    QTimer::singleShot(50, [signal] { ::raise(signal); });
  }
  struct sigaction before {};
  // Without a new action sigaction only reads. The program handles the signal itself while it
  // runs: left to its default, SIGTERM would end the tests, where the run is to return 143, that
  // is 128 + 15. SIGINT gives 130 and SIGHUP 129.
  sigaction(signal, nullptr, &before);
  // As shells report a program that the signal ended.
  QCOMPARE(RunUntilItEnds(files), 128 + signal);
  // other.txt is not in the list: a signal ends the whole batch, whereas Cancel in the job's
  // dialog ends one job and lets the batch go on.
  if (when == "job") {
    QCOMPARE(JobNames(driver_.jobs), QStringList{"long.txt  (1 of 2)"});
    QVERIFY(!driver_.jobs[0].completed);
    QCOMPARE(driver_.jobs[0].pages, 2);
  } else {
    QVERIFY(driver_.jobs.empty());
  }
  QVERIFY(!window_->isVisible());
  QVERIFY(MessageBoxShown() == nullptr);
  // The signal is handled as it was before.
  struct sigaction after {};
  sigaction(signal, nullptr, &after);
  QVERIFY(after.sa_handler == before.sa_handler);
}

void MainWindowTest::enterHeldDownPrintsOnce_data() {
  QTest::addColumn<QString>("where");
  QTest::newRow("OnTheList") << "list";
  QTest::newRow("OnThePrintButton") << "button";
  // Ctrl+P opens the print dialog, whose Enter prints.
  QTest::newRow("CtrlPThenEnterInThePrintDialog") << "ctrl+p";
}

void MainWindowTest::enterHeldDownPrintsOnce() {
  QFETCH(QString, where);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  // Return goes to the widget under test. Ctrl+P is a shortcut of the window, so the list serves
  // as the place to send it.
  QWidget* target = where == "button" ? static_cast<QWidget*>(window_->printButton()) : window_->list();
  target->setFocus();
  QTRY_VERIFY(target->hasFocus());
  const Qt::Key key = where == "ctrl+p" ? Qt::Key_P : Qt::Key_Return;
  const Qt::KeyboardModifiers modifiers = where == "ctrl+p" ? Qt::ControlModifier : Qt::NoModifier;
  // What the key's auto-repeat sends after the press that printed: no job of its own.
  for (int i = 0; i < 3; ++i) RepeatedKey(target, key, modifiers);
  // Time for a job that a repeat started by mistake to end, as the driver would list it only then.
  QTest::qWait(300);
  QVERIFY(driver_.jobs.empty());
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  // A press of its own prints.
  if (where == "ctrl+p") {
    // Armed before the key that opens the dialog. This Enter is a fresh press, so it prints.
    testing::WhenModalOf<PrintDialog>([](PrintDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
  }
  Key(target, key, modifiers);
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{1});
  QVERIFY(driver_.jobs[0].completed);
  QTest::qWait(300);
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
}

// Both rows send the same key to the same two widgets; only the auto-repeat mark differs, and with
// it whether the job runs to its end.
void MainWindowTest::enterHeldDownDoesNotCancelTheJobItStarted_data() {
  QTest::addColumn<bool>("repeated");
  QTest::newRow("ItsRepeats") << true;
  QTest::newRow("AFreshPressCancels") << false;
}

void MainWindowTest::enterHeldDownDoesNotCancelTheJobItStarted() {
  QFETCH(bool, repeated);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  Click(window_->list(), 0);
  const int pages = window_->session().table.rows[0].pages;
  QVERIFY(pages > 3);
  driver_.onPage = [&](int page) {
    if (page != 2) return;
    AbortDialog* abort = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<AbortDialog*>(top); found != nullptr && found->isVisible()) abort = found;
    }
    QVERIFY(abort != nullptr);
    // Enter reaches the Cancel button when it has the focus, else the dialog.
    for (QWidget* target : {static_cast<QWidget*>(abort->cancelButton()), static_cast<QWidget*>(abort)}) {
      if (repeated) {
        RepeatedKey(target, Qt::Key_Return);
      } else {
        Key(target, Qt::Key_Return);
      }
    }
  };
  Key(window_->list(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(driver_.jobs[0].completed, repeated);
  QCOMPARE(driver_.jobs[0].pages, repeated ? pages : 2);
}

void MainWindowTest::linksToElsewhereAreNotTaken() {
  Make();
  QVERIFY(!Drop({QUrl(QStringLiteral("https://example.org/notes.txt"))}));
  QTest::qWait(50);
  QVERIFY(window_->session().document() == nullptr);
  // Of a mixed drop only the files are taken.
  QList<QUrl> mixed = Files({"one.txt"});
  // The link stands first, so a window that looked at the first url alone would refuse the drop.
  // The link is not counted either: one file is left, so it is loaded and not printed as part of a
  // batch of two.
  mixed.prepend(QUrl(QStringLiteral("https://example.org/notes.txt")));
  QVERIFY(Drop(mixed));
  QTRY_VERIFY(window_->session().document() != nullptr);
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("one.txt"));
}

void MainWindowTest::isAFixedWindowNamedQuira10() {
  Make();
  QCOMPARE(window_->windowTitle(), QStringLiteral("Quira 10"));
  // Equal limits are what fixes the size; without them the window could still be resized by its
  // edges, whatever its buttons.
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QVERIFY(!window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(window_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!window_->windowIcon().pixmap(32, 32).isNull());
}

void MainWindowTest::hasTheMenuOfTheProgram_data() {
  QTest::addColumn<int>("popup");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("shortcuts");
  const QString sep;
  QTest::newRow("File")
      << 0 << "&File"
      << QStringList{"&Open...",        "Open &Recent",      "&Close", sep,    "Print Pre&view", "&Print...",
                     "&Layout Page...", "&Setup Printer...", sep,      "E&xit"}
      << QStringList{"open", sep, "close", sep, "printPreview", "print", "layoutPage", "setupPrinter", sep, "exit"}
      << QStringList{"Ctrl+O", sep, "Ctrl+W", sep, sep, "Ctrl+P", sep, sep, sep, "Ctrl+Q"};
  QTest::newRow("Edit") << 1 << "&Edit" << QStringList{"&Paste Over"} << QStringList{"pasteOver"}
                        << QStringList{"Ctrl+V"};
  QTest::newRow("Font") << 2 << "F&ont" << QStringList{"&Title...", "&Body..."} << QStringList{"titleFont", "bodyFont"}
                        << QStringList{sep, sep};
  QTest::newRow("Help") << 3 << "&Help" << QStringList{"&Help...", "&About..."} << QStringList{"help", "about"}
                        << QStringList{"F1", sep};
}

void MainWindowTest::hasTheMenuOfTheProgram() {
  QFETCH(int, popup);
  QFETCH(QString, title);
  QFETCH(QStringList, items);
  QFETCH(QStringList, names);
  QFETCH(QStringList, shortcuts);
  Make();
  const QList<QAction*> popups = window_->menuBar()->actions();
  QCOMPARE(popups.size(), 4);
  QCOMPARE(popups.at(popup)->text(), title);
  const QList<QAction*> actions = popups.at(popup)->menu()->actions();
  QCOMPARE(actions.size(), items.size());
  for (int i = 0; i < actions.size(); ++i) {
    QCOMPARE(actions[i]->isSeparator(), items[i].isEmpty());
    if (actions[i]->isSeparator()) continue;
    QCOMPARE(actions[i]->text(), items[i]);
    if (!names[i].isEmpty()) QCOMPARE(actions[i]->objectName(), names[i]);
    QCOMPARE(actions[i]->shortcut().toString(), shortcuts[i]);
    QVERIFY2(!actions[i]->statusTip().isEmpty(), qPrintable(items[i]));
  }
}

void MainWindowTest::withoutADocumentShowsNoListAndNoPrintButton() {
  Make();
  QVERIFY(!window_->list()->isVisible());
  QVERIFY(!window_->printButton()->isVisible());
  Key(window_.get(), Qt::Key_P, Qt::ControlModifier);
  QTest::qWait(300);
  QVERIFY(driver_.jobs.empty());
  QVERIFY(window_->panel()->accessibleDescription().contains("No document"));
}

void MainWindowTest::openLoadsTheChosenFileAndListsItsLayouts() {
  Make();
  const QString path = QString::fromStdString(dir_->Write("notes.txt", Lines(250)));
  OpenThroughTheMenu(path);
  QTRY_VERIFY(window_->list()->isVisible());
  QVERIFY(window_->printButton()->isVisible());
  const QStringList rows = Texts(*window_->list());
  QCOMPARE(rows.size(), 5);
  // The list is the session's table of the document, with its default row selected.
  QCOMPARE(window_->list()->currentRow(), window_->session().table.selected);
  // Without a current row the list gives -1, and a session with nothing selected could give the
  // same, so the compare above would pass with no row selected at all.
  QVERIFY(window_->session().table.selected >= 0);
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("notes.txt"));
  // Lines(250) loads as 251 lines, just as Lines(20) gives 21 in the panel. Tests that count lines
  // have to allow for the one more.
  QCOMPARE(window_->session().document()->LineCount(), 251);
  QVERIFY(messages_->messages().empty());
}

void MainWindowTest::cancelInOpenChangesNothing() {
  Make();
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_O);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  QVERIFY(window_->session().document() == nullptr);
  QVERIFY(messages_->messages().empty());
}

void MainWindowTest::openingAFileThatIsNotThereShows122AndKeepsTheDocument() {
  Make();
  OpenThroughTheMenu(QString::fromStdString(dir_->Write("kept.txt", Lines(3))));
  // The first load has to be done before the second open, as only a document that is there can be
  // kept.
  QTRY_VERIFY(window_->session().document() != nullptr);
  const QString missing = QString::fromStdString(dir_->PathOf("missing.txt"));
  OpenThroughTheMenu(missing);
  QTRY_COMPARE(messages_->messages().size(), std::size_t{1});
  QCOMPARE(messages_->messages()[0].text, std::string("File open  (122)"));
  QCOMPARE(messages_->messages()[0].caption, std::string("ERROR"));
  // The detail has the path and the system's words for the error; the text has only the program's
  // own wording and number.
  QCOMPARE(messages_->messages()[0].detail, missing.toStdString() + ": No such file or directory");
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("kept.txt"));
  QVERIFY(window_->list()->isVisible());
}

void MainWindowTest::pasteOverMakesTheClipboardsTextTheDocument() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  // The clipboard belongs to the application and not to one test, so it may still hold text. It is
  // emptied here, and again at the end for the tests that follow.
  QApplication::clipboard()->clear();
  // Nothing to paste: nothing happens.
  ChooseFromMenu(*window_, Qt::Key_E, 1, Qt::Key_P);
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("notes.txt"));
  QApplication::clipboard()->setText(QStringLiteral("copied\nfrom an editor\n"));
  Key(window_.get(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(QString::fromUtf8(window_->session().document()->DocumentName()), QStringLiteral("clip"));
  // The last newline ends the second line and does not begin a third.
  QCOMPARE(window_->session().document()->LineCount(), 2);
  QVERIFY(window_->panel()->accessibleDescription().contains("Document: clip"));
  QVERIFY(messages_->messages().empty());
  QApplication::clipboard()->clear();
}

void MainWindowTest::closeEmptiesTheWindow() {
  Make();
  QAction* close = MenuItem(*window_, 0, "&Close");
  QVERIFY(close != nullptr);
  // The menu item follows the document: off without one, on after a load, and off again after the
  // close.
  QVERIFY(!close->isEnabled());
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  QVERIFY(window_->list()->isVisible());
  QVERIFY(close->isEnabled());
  Key(window_.get(), Qt::Key_W, Qt::ControlModifier);
  QVERIFY(window_->session().document() == nullptr);
  QVERIFY(!window_->list()->isVisible());
  QVERIFY(!window_->printButton()->isVisible());
  QVERIFY(!close->isEnabled());
  // Closing again does nothing and says nothing.
  Key(window_.get(), Qt::Key_W, Qt::ControlModifier);
  QVERIFY(messages_->messages().empty());
}

void MainWindowTest::theTitleNamesTheDocument_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("title");
  QTest::newRow("Plain") << "notes.txt"
                         << "notes.txt \u2014 Quira 10";
  QTest::newRow("Accented") << "\u00dcbersicht.txt"
                            << "\u00dcbersicht.txt \u2014 Quira 10";
  QTest::newRow("Blanks") << "two words.txt"
                          << "two words.txt \u2014 Quira 10";
  // Control characters are written as the escapes that show them everywhere else.
  QTest::newRow("Tab") << "tab\there.txt"
                       << "tab\\there.txt \u2014 Quira 10";
  QTest::newRow("LineFeed") << "new\nline.txt"
                            << "new\\nline.txt \u2014 Quira 10";
  QTest::newRow("Delete") << "del\x7f.txt"
                          << "del\\177.txt \u2014 Quira 10";
  QTest::newRow("NextLine") << "next\u0085line.txt"
                            << "next\\302\\205line.txt \u2014 Quira 10";
}

// Dropped as a file manager drops it, which takes any name; File > Close gives the program's name back.
void MainWindowTest::theTitleNamesTheDocument() {
  QFETCH(QString, name);
  QFETCH(QString, title);
  Make();
  QCOMPARE(window_->windowTitle(), QStringLiteral("Quira 10"));
  QVERIFY(Drop(Files({name})));
  QTRY_VERIFY(window_->session().document() != nullptr);
  QCOMPARE(window_->windowTitle(), title);
  QVERIFY(messages_->messages().empty());
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_C);
  QTRY_VERIFY(window_->session().document() == nullptr);
  QCOMPARE(window_->windowTitle(), QStringLiteral("Quira 10"));
}

void MainWindowTest::theTitleFollowsTheDocument() {
  Make();
  QStringList titles;
  connect(window_.get(), &QWidget::windowTitleChanged, this, [&titles](const QString& title) { titles << title; });
  OpenThroughTheMenu(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  QTRY_COMPARE(window_->windowTitle(), QStringLiteral("notes.txt \u2014 Quira 10"));
  // A file that does not load leaves the document, and its name, as they were.
  OpenThroughTheMenu(QString::fromStdString(dir_->PathOf("missing.txt")));
  QTRY_COMPARE(messages_->messages().size(), std::size_t{1});
  QCOMPARE(window_->windowTitle(), QStringLiteral("notes.txt \u2014 Quira 10"));
  QApplication::clipboard()->setText(QStringLiteral("copied\nfrom an editor\n"));
  ChooseFromMenu(*window_, Qt::Key_E, 1, Qt::Key_P);
  QCOMPARE(window_->windowTitle(), QStringLiteral("clip \u2014 Quira 10"));
  QApplication::clipboard()->clear();
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_C);
  QTRY_COMPARE(window_->windowTitle(), QStringLiteral("Quira 10"));
  // A batch names each file as it prints it, and the window keeps the last one.
  QVERIFY(Drop(Files({"a.txt", "b.txt"})));
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{2});
  QTRY_COMPARE(window_->windowTitle(), QStringLiteral("b.txt \u2014 Quira 10"));
  QCOMPARE(titles, (QStringList{"notes.txt \u2014 Quira 10", "clip \u2014 Quira 10", "Quira 10",
                                "a.txt \u2014 Quira 10", "b.txt \u2014 Quira 10"}));
}

void MainWindowTest::aClickSelectsARowAndADoubleClickPrintsWithIt() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  QListWidget* list = window_->list();
  QVERIFY(list->count() >= 3);
  Click(list, 0);
  QCOMPARE(window_->session().table.selected, 0);
  QVERIFY(driver_.jobs.empty());

  // Copied before the print, so the job is compared with the row as it was when it was chosen.
  const FitRow second = window_->session().table.rows[1];
  DoubleClick(list, 1);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(driver_.jobs[0].name, std::string("notes.txt"));
  // The recorded font shows which row a job used, as its number is the row's charHeight.
  QCOMPARE(driver_.jobs[0].bodyFont, "font Arial " + std::to_string(second.charHeight));
  QVERIFY(driver_.jobs[0].completed);
  QCOMPARE(window_->lastOutput(), QStringLiteral("/out/job.pdf"));
  QVERIFY(window_->isEnabled());
}

void MainWindowTest::thePrintButtonAndEnterPrintTheSelectedRow() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  const FitRow chosen = window_->session().table.rows[3];
  QListWidget* list = window_->list();
  Click(list, 3);
  QCOMPARE(window_->session().table.selected, 3);
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(driver_.jobs[0].bodyFont),
           QString::fromStdString("font Arial " + std::to_string(chosen.charHeight)));

  // A repaint keeps the row picked, as the rows stay the same: Enter prints with it again.
  window_->Repaint();
  // Read from the table again after the repaint, so that a selection lost in it shows here, before
  // the second job is started.
  const FitRow byDefault = *window_->session().table.selectedRow();
  QCOMPARE(byDefault.charHeight, chosen.charHeight);
  // The window has the keys again once the job's dialog is gone.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Key(window_->list(), Qt::Key_Return);
  QTRY_COMPARE(driver_.jobs.size(), std::size_t{2});
  QCOMPARE(driver_.jobs[1].bodyFont, "font Arial " + std::to_string(byDefault.charHeight));
}

void MainWindowTest::theAbortDialogStopsTheJob_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Cancel") << "Cancel";
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("Enter") << "Enter";
  QTest::newRow("TheTitleBarsClose") << "Close";
}

void MainWindowTest::theAbortDialogStopsTheJob() {
  QFETCH(QString, how);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  // The first row: its pages are many, and the job stops after page 2.
  QListWidget* list = window_->list();
  Click(list, 0);
  QVERIFY(window_->session().table.rows[0].pages > 3);
  bool checked = false;
  driver_.onPage = [&](int page) {
    if (page != 2) return;
    AbortDialog* abort = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<AbortDialog*>(top); found != nullptr && found->isVisible()) abort = found;
    }
    QVERIFY(abort != nullptr);
    QCOMPARE(abort->windowTitle(), QStringLiteral("Printing"));
    QStringList texts;
    for (QLabel* label : abort->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains("long.txt"));
    QVERIFY(texts.contains("Test"));
    QVERIFY(!abort->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window_->isEnabled());
    QVERIFY(abort->isEnabled());
    if (how == "Cancel") QTest::mouseClick(abort->cancelButton(), Qt::LeftButton);
    if (how == "Esc") QTest::keyClick(abort, Qt::Key_Escape);
    if (how == "Enter") QTest::keyClick(abort, Qt::Key_Return);
    if (how == "Close") abort->close();
    // The command only asks the job to stop: the dialog stays until the job ends.
    QVERIFY(abort->isVisible());
    checked = true;
  };
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QVERIFY(checked);
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QCOMPARE(driver_.jobs[0].pages, 2);
  QVERIFY(!driver_.jobs[0].completed);
  QVERIFY(messages_->messages().empty());
  QVERIFY(window_->isEnabled());
  for (QWidget* top : QApplication::topLevelWidgets()) {
    QVERIFY(qobject_cast<AbortDialog*>(top) == nullptr || !top->isVisible());
  }
  QCOMPARE(window_->session().printer().status(), 0);
}

void MainWindowTest::noSecondJobStartsAndAClosingWindowCancelsTheJobFirst() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  QListWidget* list = window_->list();
  Click(list, 0);
  driver_.onPage = [&](int page) {
    if (page != 1) return;
    // What the toolkit still delivers to the window during a job: a double click, the Print key, a close.
    DoubleClick(list, 1);
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    // The window does not go yet: it stays visible and goes on printing until the cancelled job
    // has ended. That is why the checks after this line expect it to be there still.
    window_->close();
    QVERIFY(window_->isVisible());
    QVERIFY(window_->printing());
  };
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QVERIFY(window_->printing());
  // The window goes once the job that the close cancelled has ended.
  QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), testing::kJobEnds);
  // The double click and Ctrl+P that came during the job are dropped and not kept for later.
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QVERIFY(!driver_.jobs[0].completed);
  QVERIFY(!window_->printing());
}

void MainWindowTest::theProgramsEndDuringAJobCancelsItAndWaitsForItsThread() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  Click(window_->list(), 0);
  const int pages = window_->session().table.rows[0].pages;
  QVERIFY(pages > 3);
  int ended = 0;
  driver_.onPage = [&](int page) { ended = page; };
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  // Keeps the event loop turning until a page is done, as the job's thread needs the window's
  // thread for that. From then on the job is surely under way.
  QTRY_VERIFY(ended >= 1);
  // The application's end takes the window with it while the job runs: the job stops at its next page,
  // and its thread, which asks the window's thread for each page's end, has let its context go by then.
  window_.reset();
  // There is no wait before this check, so the window's destruction must not return until the job
  // has ended and the driver has listed it. At which page it stops depends on timing, so the last
  // check asks only for fewer than all.
  QCOMPARE(driver_.jobs.size(), std::size_t{1});
  QVERIFY(!driver_.jobs[0].completed);
  QVERIFY2(driver_.jobs[0].pages < pages, qPrintable(QString::number(driver_.jobs[0].pages)));
}

void MainWindowTest::exitClosesTheWindowAndTheHelp() {
  Make();
  const QString folder = QString::fromStdString(dir_->path());
  dir_->Write("quira10.html", "<html><body><h1>The help</h1></body></html>");
  // The first folder does not exist, so the page has to come from the second, where the test wrote
  // it.
  window_->SetHelpFolders({QStringLiteral("/nonexistent"), folder});
  Key(window_.get(), Qt::Key_F1);
  QVERIFY(window_->helpWindow() != nullptr);
  QVERIFY(window_->helpWindow()->isVisible());
  QCOMPARE(window_->helpWindow()->path(), folder + "/quira10.html");
  QVERIFY(window_->helpWindow()->toPlainText().contains("The help"));
  // The help window may have become the active one as it opened, and Ctrl+Q has to reach the main
  // window's shortcuts.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Key(window_.get(), Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!window_->isVisible());
  // Exit hides the help window but does not destroy it, so it can still be asked here.
  QVERIFY(!window_->helpWindow()->isVisible());
}

void MainWindowTest::aMissingHelpPageSaysWhereItWasLookedFor() {
  Make();
  window_->SetHelpFolders({QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b")});
  Key(window_.get(), Qt::Key_F1);
  QCOMPARE(messages_->messages().size(), std::size_t{1});
  QCOMPARE(messages_->messages()[0].caption, std::string("Help"));
  QCOMPARE(messages_->messages()[0].detail,
           std::string("The help page quira10.html is in none of: /nonexistent/a, /nonexistent/b"));
}

void MainWindowTest::aboutShowsTheNameAndTheVersion() {
  Make();
  QStringList texts;
  QString caption;
  WhenModal([&](QWidget* modal) {
    caption = modal->windowTitle();
    for (QLabel* label : modal->findChildren<QLabel*>()) texts << label->text();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  ChooseFromMenu(*window_, Qt::Key_H, 3, Qt::Key_A);
  QTRY_VERIFY(!caption.isEmpty());
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(caption, QStringLiteral("About QUIRA10"));
  QCOMPARE(texts.value(0), QStringLiteral("Quira 10"));
  QCOMPARE(texts.value(1), QStringLiteral("Version " QUIRA_VERSION));
  QCOMPARE(texts.size(), 5);
}

void MainWindowTest::aBrokenEntryIsShownBeforeTheWindow() {
  // True to begin with: only a message that finds a main window not yet visible sets it to false,
  // so the test also fails when no message comes.
  bool windowShown = true;
  class Watch final : public platform::MessagePresenter {
   public:
    explicit Watch(bool& shown) : shown_(shown) {}
    void Show(std::string_view text, std::string_view, std::string_view) override {
      said = std::string(text);
      // The message comes from within Make(), when window_ may not be set yet, so the window is
      // looked for among all those of the application.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<MainWindow*>(top) != nullptr) shown_ = top->isVisible();
      }
      if (said.empty()) shown_ = true;
    }
    std::string said;

   private:
    bool& shown_;
  } watch(windowShown);
  const platform::PresenterFor watched(platform(), watch);
  // The entry has no commas and so no driver and no port, unlike "Test,TEST,port". The start
  // reports it with 405, and the first print then gives 404.
  Make("only a name");
  QCOMPARE(watch.said, std::string("GetProfileString(device=)  (405)"));
  QVERIFY(!windowShown);
  // The first job shows what the start found.
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(5))));
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QCOMPARE(watch.said, std::string("CreateIC(Printer)  (404)"));
}

void MainWindowTest::theMessageBoxHasItsCaptionTextDetailAndOneButton() {
  Make();
  platform::QtMessagePresenter presenter;
  QString title;
  QString text;
  QString detail;
  int buttons = 0;
  bool windowEnabled = false;
  // Not the icon expected, so the check below passes only if the box's own was read.
  QMessageBox::Icon icon = QMessageBox::Critical;
  // Started before Show(), which returns only when the box has been answered. The click on the
  // box's one button comes from this timer, in the box's own event loop.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box == nullptr || !box->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      title = box->windowTitle();
      text = box->text();
      detail = box->informativeText();
      buttons = static_cast<int>(box->buttons().size());
      icon = box->icon();
      // The box holds up its caller but not the window, which stays enabled beside a box that is
      // not modal.
      windowEnabled = window_->isEnabled() && box->windowModality() == Qt::NonModal;
      box->buttons().front()->click();
      // The click closes the box, so the list of windows taken before it is not walked any
      // further.
      return;
    }
  });
  timer->start();
  presenter.Show("File open  (122)", "ERROR", "/home/ann/gone.txt: No such file or directory");
  QCOMPARE(title, QStringLiteral("ERROR"));
  QCOMPARE(text, QStringLiteral("File open  (122)"));
  QCOMPARE(detail, QStringLiteral("/home/ann/gone.txt: No such file or directory"));
  QCOMPARE(buttons, 1);
  QCOMPARE(icon, QMessageBox::Warning);
  QVERIFY(windowEnabled);
}

void MainWindowTest::whileMinimizedARepaintOnlyRecomputes() {
  Make();
  window_->showMinimized();
  QTRY_VERIFY(window_->isMinimized());
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(250))));
  // A print started on the icon reads the table: it belongs to the document already.
  QVERIFY(window_->session().table.selected >= 0);
  QCOMPARE(window_->session().metrics.lineCount, 251);
  // The table and the metrics are up to date although the list on the screen is still empty; it
  // gets its 5 rows when the window is shown again.
  QCOMPARE(window_->list()->count(), 0);
  window_->showNormal();
  QTRY_COMPARE(window_->list()->count(), 5);
}

// A file of more lines than a document holds: the message names both counts, and for as long as it is
// loaded the panel's count says that the document is cut; the next, whole one shows its count alone.
void MainWindowTest::aFileCutAtTheLimitOfLinesSaysSoInTheMessageAndThePanel() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("usb.ids", Lines(25694))));
  QCOMPARE(messages_->messages().size(), std::size_t{1});
  QCOMPARE(messages_->messages()[0].text, std::string("Global strings full  (206)"));
  QCOMPARE(messages_->messages()[0].detail, std::string("usb.ids has 25,695 lines; at most 16,382 can be loaded"));
  QVERIFY2(window_->panel()->accessibleDescription().contains("16382 of 25695 Lines"),
           qPrintable(window_->panel()->accessibleDescription()));
  window_->LoadDocument(QString::fromStdString(dir_->Write("short.txt", Lines(20))));
  QVERIFY(window_->panel()->accessibleDescription().contains("21 Lines"));
  QVERIFY(!window_->panel()->accessibleDescription().contains(" of "));
}

void MainWindowTest::thePanelIsReadableByAScreenReader() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window_->panel());
  QVERIFY(panel != nullptr);
  QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Status"));
  const QString description = panel->text(QAccessible::Description);
  // Each part is looked for by itself, so their order and the words between them are left open.
  for (const char* part : {"Title font: Times New Roman", "Body font: Arial", "8 Tab Size", "Document: notes.txt",
                           "23 Maxlen", "21 Lines"}) {
    QVERIFY2(description.contains(QString::fromLatin1(part)), qPrintable(description));
  }
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window_->list());
  QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Candidate layouts"));
  QVERIFY(list->childCount() >= window_->list()->count());
  // 21 lines of at most 23 characters on Letter, as wide as 24 average ones: the first row is 2 pages at
  // 52.8 points.
  QCOMPARE(window_->list()->item(0)->text(), QStringLiteral("    2   52.8     13     99"));
  // The row on the screen is four bare numbers, so the item carries the same values in words for a
  // screen reader. At 13 lines per column, 21 lines need a second column, which here is page 2.
  QCOMPARE(window_->list()->item(0)->data(Qt::AccessibleTextRole).toString(),
           QStringLiteral("2 pages, 52.8 points, 13 lines per column, 99 percent"));
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(window_->printButton());
  QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Print"));
}

void MainWindowTest::everyTextFitsAtTheDesktopsFont_data() {
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("language");  // empty: the English that the program is written in
  // 0 points leaves the application's font as it is. The larger fonts and the translations catch a
  // width that was right only for English at the default size.
  QTest::newRow("TheDefaultFont") << 0 << false << "";
  QTest::newRow("AFontOf14Points") << 14 << false << "";
  QTest::newRow("AFontOf20PointsInADarkPalette") << 20 << true << "";
  QTest::newRow("TheDefaultFontInGerman") << 0 << false << "de";
  QTest::newRow("AFontOf20PointsInGerman") << 20 << false << "de";
  QTest::newRow("TheDefaultFontInFrench") << 0 << false << "fr";
  QTest::newRow("AFontOf20PointsInADarkPaletteInFrench") << 20 << true << "fr";
}

void MainWindowTest::everyTextFitsAtTheDesktopsFont() {
  QFETCH(int, points);
  QFETCH(bool, dark);
  QFETCH(QString, language);
  // Filled only for a row with a language, and gone with the end of the test. The default locale
  // is set before emplace(), which is given no language and so depends on it.
  std::optional<Translations> translations;
  if (!language.isEmpty()) {
    QLocale::setDefault(QLocale(language));
    translations.emplace();
    // If no translation was found the texts would stay English, and the row would pass without
    // testing its language.
    QVERIFY(translations->own());
  }
  // Font, palette and locale belong to the whole application, and other tests follow in it, so the
  // first two are kept here and all three are set back at the end.
  const QFont font = QApplication::font();
  const QPalette palette = QApplication::palette();
  if (points > 0) {
    QFont large = font;
    large.setPointSize(points);
    QApplication::setFont(large);
  }
  if (dark) {
    QPalette night;
    night.setColor(QPalette::Window, QColor(32, 32, 32));
    night.setColor(QPalette::WindowText, QColor(224, 224, 224));
    night.setColor(QPalette::Base, QColor(20, 20, 20));
    night.setColor(QPalette::Text, QColor(224, 224, 224));
    night.setColor(QPalette::Button, QColor(48, 48, 48));
    night.setColor(QPalette::ButtonText, QColor(224, 224, 224));
    QApplication::setPalette(night);
  }
  // Made only now, so that the window is laid out with the font, palette and language set above.
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(1000))));
  QListWidget* list = window_->list();
  const QFontMetrics metrics(list->font());
  // The viewport is the part of the list inside its frame and scroll bars, so a row that is wider
  // would not be seen whole.
  for (int i = 0; i < list->count(); ++i) {
    QVERIFY2(metrics.horizontalAdvance(list->item(i)->text()) <= list->viewport()->width(),
             qPrintable(list->item(i)->text()));
  }
  // When the last row ends inside the viewport, so do those above it, and the list shows all its
  // rows without scrolling.
  QVERIFY(list->visualItemRect(list->item(list->count() - 1)).bottom() <= list->viewport()->height());
  const QFontMetrics buttonMetrics(window_->printButton()->font());
  QVERIFY(buttonMetrics.horizontalAdvance(window_->printButton()->text()) < window_->printButton()->width());
  // The panel shows the default faces whole, right of the list, and its right edge holds the button.
  const CellSize cells = window_->cellSize();
  // 22 cells from the left is the line between the two parts: the list has to end before it, and a
  // face name that begins there has to fit within the panel.
  QVERIFY(22 * cells.width + metrics.horizontalAdvance("Times New Roman") < window_->panel()->width());
  QVERIFY(list->geometry().right() < 22 * cells.width);
  QVERIFY(window_->printButton()->geometry().right() < window_->panel()->width());

  // Painted in the palette: a dark window shows light text.
  const QImage image = window_->panel()->grab().toImage();
  // Two pixels in from the lower right corner, taken as bare background. The dark palette's window
  // colour 32, 32, 32 has a lightness of 32, under the limit of 128 in the next line.
  const QColor ground = image.pixelColor(image.width() - 2, image.height() - 2);
  QCOMPARE(ground.lightness() < 128, dark);
  // Off unless the variable names a folder. Then each row leaves a picture of the window there,
  // such as window-TheDefaultFont.png.
  if (const QByteArray folder = qgetenv("QUIRA10_SHOTS"); !folder.isEmpty()) {
    window_->grab().save(QString::fromLocal8Bit(folder) + "/window-" + QTest::currentDataTag() + ".png");
  }
  // The window goes first, so it does not have to take on the old font and palette again.
  window_.reset();
  QApplication::setFont(font);
  QApplication::setPalette(palette);
  QLocale::setDefault(QLocale::c());
}

}  // namespace quira

// qExec gives the number of failed tests, which main() adds to those of the other suites. The moc
// file included below has the meta-object of MainWindowTest, through which qExec finds the slots;
// a Q_OBJECT class in a source file needs it included there.
int RunMainWindowTests(int argc, char** argv) {
  quira::MainWindowTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "main_window_test.moc"
