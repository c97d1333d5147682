// A print job whose pages go out slowly, as to a slow disk or a print server that takes its time: the
// window and its dialog keep answering meanwhile.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/window/abort_dialog.h"
#include "app/window/main_window.h"
#include "app/window/status_panel.h"
#include "fit/fit_table.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "printers/pdf/file_sink.h"
#include "support/pdf_reader.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

namespace quira {
namespace {

using namespace std::chrono_literals;
using testing::FilesIn;

// The slices in which the wait for a page asks whether to keep going, as the drivers do while bytes go out.
constexpr auto kSlice = 5ms;

// The PDF printer's job with a slow end of page: before the PDF driver ends the page, the page's
// bytes take pageTakes to leave, unless the job is cancelled meanwhile.
class SlowPageJob final : public platform::PrinterJob {
 public:
  SlowPageJob(std::unique_ptr<platform::PrinterJob> pdf, std::chrono::milliseconds pageTakes,
              std::atomic<bool>& inSlowPage, std::atomic<int>& slowPages)
      : pdf_(std::move(pdf)), pageTakes_(pageTakes), inSlowPage_(inSlowPage), slowPages_(slowPages) {}

  platform::PageGeometry page() override { return pdf_->page(); }
  void setOrigin(int x, int y) override { pdf_->setOrigin(x, y); }
  void setAlign(platform::Align align) override { pdf_->setAlign(align); }
  void setFont(const platform::FontRequest& font) override { pdf_->setFont(font); }
  void setPen(const platform::Pen& pen) override { pdf_->setPen(pen); }
  void drawText(int x, int y, std::string_view text) override { pdf_->drawText(x, y, text); }
  void drawLine(int x1, int y1, int x2, int y2) override { pdf_->drawLine(x1, y1, x2, y2); }
  void drawRectangle(int left, int top, int right, int bottom) override {
    pdf_->drawRectangle(left, top, right, bottom);
  }
  platform::FontMetrics fontMetrics() override { return pdf_->fontMetrics(); }
  int textWidth(std::string_view text) override { return pdf_->textWidth(text); }

  void setKeepGoing(KeepGoing keepGoing) override {
    keepGoing_ = keepGoing;
    pdf_->setKeepGoing(std::move(keepGoing));
  }
  platform::JobResult begin(std::string_view jobName) override { return pdf_->begin(jobName); }
  platform::JobResult endPage() override {
    ++slowPages_;
    inSlowPage_ = true;
    const auto until = std::chrono::steady_clock::now() + pageTakes_;
    while (std::chrono::steady_clock::now() < until && (!keepGoing_ || keepGoing_())) {
      std::this_thread::sleep_for(kSlice);
    }
    inSlowPage_ = false;
    return pdf_->endPage();
  }
  void abort() override { pdf_->abort(); }
  platform::JobResult finish() override { return pdf_->finish(); }
  std::string outputDescription() const override { return pdf_->outputDescription(); }
  std::string failureDetail() const override { return pdf_->failureDetail(); }

 private:
  std::unique_ptr<platform::PrinterJob> pdf_;
  std::chrono::milliseconds pageTakes_;
  std::atomic<bool>& inSlowPage_;
  std::atomic<int>& slowPages_;
  KeepGoing keepGoing_;
};

// The PDF printer with slow pages.
class SlowPdfDriver final : public platform::PrinterDriver {
 public:
  explicit SlowPdfDriver(platform::PrinterDriver& pdf) : pdf_(pdf) {}
  std::optional<platform::PageGeometry> pageOf(std::string_view device, std::string_view port) override {
    return pdf_.pageOf(device, port);
  }
  std::unique_ptr<platform::PrinterJob> openJob(std::string_view device, std::string_view port,
                                                const platform::JobOptions& options) override {
    std::unique_ptr<platform::PrinterJob> pdf = pdf_.openJob(device, port, options);
    if (pdf == nullptr) return nullptr;
    return std::make_unique<SlowPageJob>(std::move(pdf), pageTakes, inSlowPage, slowPages);
  }
  std::string whyUnreachable(std::string_view device, std::string_view port) override {
    return pdf_.whyUnreachable(device, port);
  }
  std::optional<platform::PrinterMode> currentMode(std::string_view device, std::string_view port) override {
    return pdf_.currentMode(device, port);
  }
  platform::SetupChoices setupChoices(std::string_view device, std::string_view port) override {
    return pdf_.setupChoices(device, port);
  }
  bool applyMode(std::string_view device, std::string_view port, const platform::PrinterMode& mode) override {
    return pdf_.applyMode(device, port, mode);
  }

  // Set while a page's bytes are held up, on the job's thread.
  // How long each page is held up.
  std::chrono::milliseconds pageTakes = 600ms;
  std::atomic<bool> inSlowPage{false};
  // The pages that have been held up so far.
  std::atomic<int> slowPages{0};

 private:
  platform::PrinterDriver& pdf_;
};

// Counts the paint events that a widget receives while a page is held up.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(const std::atomic<bool>& inSlowPage) : inSlowPage_(inSlowPage) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && inSlowPage_) ++paints;
    return QObject::eventFilter(watched, event);
  }
  int paints = 0;

 private:
  const std::atomic<bool>& inSlowPage_;
};

// The dialog of the job that runs, or null.
AbortDialog* RunningJobsDialog() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<AbortDialog*>(top); found != nullptr && found->isVisible()) return found;
  }
  return nullptr;
}

}  // namespace

class SlowWriteTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void theDialogRepaintsAndCancelAnswersWhileAPageIsHeldUp();
  void aJobLeftToEndPrintsWhatThePlainPrinterPrintsWhileTheWindowRepaints();
  void aCancelDuringTheFinalSyncLeavesNoFile_data();
  void aCancelDuringTheFinalSyncLeavesNoFile();

 private:
  // A window shown on printer (an entry), with the file at path loaded.
  std::unique_ptr<MainWindow> MakeWindow(const std::string& printer, const std::string& path);
  // A folder for a printer to write into.
  std::string Folder(const std::string& name) const;
  // Selects the row of fewest pages, of at least least pages; gives its pages (0 when none has that many).
  static int SelectFewestPages(MainWindow& window, int least);

  platform::Platform& platform() { return system_->platform(); }

  std::unique_ptr<testing::TempDir> dir_;
  std::unique_ptr<platform::MessageRecorder> messages_;
  std::unique_ptr<SlowPdfDriver> slow_;
  std::unique_ptr<platform::SystemPlatform> system_;
};

void SlowWriteTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  messages_ = std::make_unique<platform::MessageRecorder>();
  system_ = std::make_unique<platform::SystemPlatform>(platform::Profile::FromEnvironment());
  platform().set_presenter(messages_.get());
  platform::PrinterDriver* pdf = platform().FindDriver("PDF");
  QVERIFY(pdf != nullptr);
  slow_ = std::make_unique<SlowPdfDriver>(*pdf);
  platform().AddDriver("SLOWPDF", *slow_);
}

void SlowWriteTest::cleanup() {
  platform::SetSyncedHookForTesting({});
  system_.reset();
  slow_.reset();
  messages_.reset();
  dir_.reset();
}

std::unique_ptr<MainWindow> SlowWriteTest::MakeWindow(const std::string& printer, const std::string& path) {
  Options options;
  options.printer = printer;
  auto window = std::make_unique<MainWindow>(platform(), options);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  window->LoadDocument(QString::fromStdString(path));
  return window;
}

std::string SlowWriteTest::Folder(const std::string& name) const {
  const std::string folder = dir_->PathOf(name);
  std::filesystem::create_directory(folder);
  return folder;
}

int SlowWriteTest::SelectFewestPages(MainWindow& window, int least) {
  const FitTable& table = window.session().table;
  int row = -1;
  for (int i = 0; i < kFitRows; ++i) {
    if (table.printedPages[i] >= least && (row < 0 || table.printedPages[i] < table.printedPages[row])) row = i;
  }
  if (row < 0) return 0;
  testing::Click(window.list(), row);
  return table.printedPages[row];
}

void SlowWriteTest::theDialogRepaintsAndCancelAnswersWhileAPageIsHeldUp() {
  const std::string out = Folder("out");
  const std::unique_ptr<MainWindow> window =
      MakeWindow("Slow PDF,SLOWPDF," + out, dir_->Write("long.txt", testing::Lines(250)));
  QVERIFY(window != nullptr);
  // Enough pages for the check, few enough that a window kept from its events fails it soon.
  const int pages = SelectFewestPages(*window, 4);
  QVERIFY2(pages >= 4 && pages <= 12, qPrintable(QString::number(pages)));
  SlowPdfDriver& slow = *slow_;

  // The window's thread, looked at every 10 ms during the job: how long it was ever kept from its events,
  // the dialog asked to repaint each time, and Cancel clicked once a second page is held up.
  PaintCounter counter(slow.inSlowPage);
  QElapsedTimer clock;
  qint64 lastTick = -1;
  qint64 longestGap = 0;
  qint64 cancelledAt = -1;
  qint64 dialogGoneAt = -1;
  AbortDialog* watched = nullptr;
  QTimer ticker;
  ticker.setInterval(10);
  connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0 && cancelledAt < 0) longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
    AbortDialog* dialog = RunningJobsDialog();
    if (dialog == nullptr) return;
    if (dialog != watched) {
      watched = dialog;
      dialog->installEventFilter(&counter);
      connect(dialog, &QObject::destroyed, [&] { dialogGoneAt = clock.elapsed(); });
    }
    dialog->update();
    if (cancelledAt < 0 && slow.inSlowPage && slow.slowPages >= 2 && counter.paints >= 5) {
      QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
      cancelledAt = clock.elapsed();
    }
  });
  clock.start();
  ticker.start();
  QTest::mouseClick(window->printButton(), Qt::LeftButton);
  // The click returns as soon as the job has started; the window's own loop runs while it goes on.
  QVERIFY(window->printing());
  QTRY_VERIFY_WITH_TIMEOUT(!window->printing(), testing::kJobEnds);
  ticker.stop();

  QVERIFY2(cancelledAt >= 0, "the job never got to a second held-up page with the dialog repainting");
  // Each page is held up for longer than the window's thread ever waited.
  QVERIFY2(longestGap < 100, qPrintable(QStringLiteral("the window was kept %1 ms from its events").arg(longestGap)));
  QVERIFY(counter.paints >= 5);
  QVERIFY(dialogGoneAt >= cancelledAt);
  QVERIFY2(dialogGoneAt - cancelledAt < 100,
           qPrintable(QStringLiteral("the job ended %1 ms after Cancel").arg(dialogGoneAt - cancelledAt)));
  // Ended as a cancel ends a job: quietly, the window back, nothing left in the folder, not even the
  // hidden file that the pages were written to.
  QVERIFY(messages_->messages().empty());
  QVERIFY(window->isEnabled());
  QVERIFY(window->lastOutput().isEmpty());
  QCOMPARE(FilesIn(out), std::vector<std::string>{});
  QCOMPARE(window->session().printer().status(), 0);
}

void SlowWriteTest::aJobLeftToEndPrintsWhatThePlainPrinterPrintsWhileTheWindowRepaints() {
  const std::string file = dir_->Write("notes.txt", testing::Lines(250));
  const std::string plainOut = Folder("plain");
  const std::string slowOut = Folder("slow");
  int pages = 0;
  {
    const std::unique_ptr<MainWindow> plain = MakeWindow("Office PDF,PDF," + plainOut, file);
    QVERIFY(plain != nullptr);
    pages = SelectFewestPages(*plain, 2);
    QVERIFY2(pages >= 2 && pages <= 12, qPrintable(QString::number(pages)));
    QTest::mouseClick(plain->printButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!plain->printing(), testing::kJobEnds);
    QCOMPARE(plain->lastOutput(), QString::fromStdString(plainOut + "/notes.txt.pdf"));
  }

  const std::unique_ptr<MainWindow> window = MakeWindow("Slow PDF,SLOWPDF," + slowOut, file);
  QVERIFY(window != nullptr);
  QCOMPARE(SelectFewestPages(*window, 2), pages);
  slow_->pageTakes = 150ms;
  // The panel, with its fonts and its preview of the page, paints over and over while the job's thread
  // draws the same document with its own fonts.
  PaintCounter counter(slow_->inSlowPage);
  window->panel()->installEventFilter(&counter);
  QTimer ticker;
  ticker.setInterval(10);
  connect(&ticker, &QTimer::timeout, [&] { window->panel()->update(); });
  ticker.start();
  QTest::mouseClick(window->printButton(), Qt::LeftButton);
  QVERIFY(window->printing());
  QTRY_VERIFY_WITH_TIMEOUT(!window->printing(), testing::kJobEnds);
  ticker.stop();
  QVERIFY2(counter.paints >= 3 * pages, qPrintable(QString::number(counter.paints)));
  QCOMPARE(slow_->slowPages.load(), pages);

  const std::string path = slowOut + "/notes.txt.pdf";
  QCOMPARE(window->lastOutput(), QString::fromStdString(path));
  QVERIFY(messages_->messages().empty());
  QCOMPARE(FilesIn(slowOut), std::vector<std::string>{"notes.txt.pdf"});
  QCOMPARE(testing::PdfPageCount(path), pages);
  const std::string text = testing::PdfText(path);
  QVERIFY(text.find("line 1 of the document") != std::string::npos);
  QVERIFY(text.find("line 250 of the document") != std::string::npos);
  // Word for word and box for box what the same job printed with nothing else going on.
  const std::vector<testing::PdfWord> expected = testing::PdfWords(plainOut + "/notes.txt.pdf");
  const std::vector<testing::PdfWord> printed = testing::PdfWords(path);
  QVERIFY(!expected.empty());
  QCOMPARE(printed.size(), expected.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const testing::PdfWord& a = printed[i];
    const testing::PdfWord& b = expected[i];
    QVERIFY2(a.page == b.page && a.text == b.text && a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax &&
                 a.yMax == b.yMax,
             qPrintable(QStringLiteral("word %1: %2 against %3")
                            .arg(i)
                            .arg(QString::fromStdString(a.text), QString::fromStdString(b.text))));
  }
}

void SlowWriteTest::aCancelDuringTheFinalSyncLeavesNoFile_data() {
  QTest::addColumn<QString>("how");  // what the user does while the file's sync is held up
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("Cancel") << "Cancel";
  QTest::newRow("nothing") << "nothing";
}

void SlowWriteTest::aCancelDuringTheFinalSyncLeavesNoFile() {
  QFETCH(QString, how);
  const std::string out = Folder("out");
  const std::unique_ptr<MainWindow> window =
      MakeWindow("Office PDF,PDF," + out, dir_->Write("notes.txt", testing::Lines(250)));
  QVERIFY(window != nullptr);
  const int pages = SelectFewestPages(*window, 2);
  QVERIFY(pages >= 2);
  // The job's file is held after its sync, as a slow disk holds it, until the test lets it go; the
  // sync had begun after every page was written.
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::vector<std::string> whileHeld;
  platform::SetSyncedHookForTesting([&] {
    held = true;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!release && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kSlice);
  });
  QTest::mouseClick(window->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(held, testing::kJobEnds);
  // The window and the dialog still answer, and the file has no name yet: only the hidden one is there.
  AbortDialog* dialog = RunningJobsDialog();
  QVERIFY(dialog != nullptr);
  whileHeld = FilesIn(out);
  if (how == "Esc") {
    QTest::keyClick(dialog, Qt::Key_Escape);
  } else if (how == "Cancel") {
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  }
  QVERIFY(window->printing());
  release = true;
  QTRY_VERIFY_WITH_TIMEOUT(!window->printing(), testing::kJobEnds);

  QCOMPARE(whileHeld.size(), std::size_t{1});
  QVERIFY2(whileHeld.front().starts_with(".quira10-"), whileHeld.front().c_str());
  QVERIFY(messages_->messages().empty());
  QVERIFY(window->isEnabled());
  QCOMPARE(window->session().printer().status(), 0);
  if (how == "nothing") {
    QCOMPARE(window->lastOutput(), QString::fromStdString(out + "/notes.txt.pdf"));
    QCOMPARE(FilesIn(out), std::vector<std::string>{"notes.txt.pdf"});
    QCOMPARE(testing::PdfPageCount(out + "/notes.txt.pdf"), pages);
    return;
  }
  // Ended as any cancel ends a job: quietly, nowhere to find it, nothing left in the folder, not even
  // the hidden file.
  QVERIFY(window->lastOutput().isEmpty());
  QCOMPARE(FilesIn(out), std::vector<std::string>{});
}

}  // namespace quira

int RunSlowWriteTests(int argc, char** argv) {
  quira::SlowWriteTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "slow_write_test.moc"
