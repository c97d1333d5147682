#pragma once

// What the tests of the window share: a printer whose jobs are kept, documents, and ways to reach the
// dialogs that the window runs.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/layout_dialog.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "support/recording_surface.h"

namespace quira::testing {

using testing::RecordingSurface;

// How long a test waits for a job that it started to end, every page of it drawn and written.
inline constexpr int kJobEnds = 30000;

// What a finished job left: its name, the pages it ended, whether it was completed, and the body font
// it printed with.
struct Job {
  std::string name;
  int pages = 0;
  bool completed = false;
  std::string bodyFont;
};

// Runs act on the window's thread: at once when called there, else from the window's event loop while
// the job's thread waits for it. What act sets off there (a signal's note, a posted event) is handled
// before it returns, as a page's end gives the window a moment.
inline void OnWindowThread(const std::function<void()>& act) {
  QCoreApplication* app = QCoreApplication::instance();
  const auto run = [&act] {
    act();
    QCoreApplication::processEvents();
  };
  if (QThread::currentThread() == app->thread()) {
    run();
    return;
  }
  QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}

// A job that ends each page as a spooler does: it asks whether to keep going and gives
// JobResult::Stopped when that says stop. What a test wants done during a page runs first, on the window's
// thread. It leaves its job in jobs when the job lets it go, from the window's thread too, where the
// tests read them.
class KeptJob final : public RecordingSurface {
 public:
  KeptJob(std::vector<Job>& jobs, std::function<void(int)> onPage,
          std::function<platform::JobResult(int, int)> endPageResult)
      : jobs_(jobs), onPage_(std::move(onPage)), endPageResult_(std::move(endPageResult)) {}
  ~KeptJob() override {
    Job job;
    for (const std::string& call : calls) {
      if (call.starts_with("begin(")) job.name = call.substr(6, call.size() - 7);
      if (call.starts_with("setFont(font Arial") && job.bodyFont.empty()) {
        job.bodyFont = call.substr(8, call.size() - 9);
      }
    }
    job.pages = pagesEnded_;
    job.completed = ended_;
    OnWindowThread([&] { jobs_.push_back(job); });
  }
  platform::JobResult endPage() override {
    RecordingSurface::endPage();
    ++pagesEnded_;
    if (onPage_) OnWindowThread([this] { onPage_(pagesEnded_); });
    if (keepGoing && !keepGoing()) return platform::JobResult::Stopped;
    return endPageResult_ ? endPageResult_(static_cast<int>(jobs_.size()), pagesEnded_) : platform::JobResult::Done;
  }
  platform::JobResult finish() override {
    RecordingSurface::finish();
    ended_ = true;
    return platform::JobResult::Done;
  }
  std::string outputDescription() const override { return "/out/job.pdf"; }

 private:
  std::vector<Job>& jobs_;
  std::function<void(int)> onPage_;
  std::function<platform::JobResult(int, int)> endPageResult_;
  int pagesEnded_ = 0;
  bool ended_ = false;
};

// The text of a field of Layout Page, by the name of its setting; empty for a check box.
inline QString FieldText(const LayoutDialog& dialog, const char* name) {
  auto* field = qobject_cast<QLineEdit*>(dialog.field(name));
  return field != nullptr ? field->text() : QString();
}

// Whether a check box of Layout Page, by the name of its setting, is ticked.
inline bool IsChecked(const LayoutDialog& dialog, const char* name) {
  auto* box = qobject_cast<QCheckBox*>(dialog.field(name));
  return box != nullptr && box->isChecked();
}

// A printer of Letter, at 300 dpi unless set otherwise, whose jobs are kept.
class TestDriver final : public platform::PrinterDriver {
 public:
  std::optional<platform::PageGeometry> pageOf(std::string_view, std::string_view) override {
    return platform::PageGeometry{2400 * dpi / 300, 3150 * dpi / 300, dpi, dpi};
  }
  // Keeps what each job asked of the printer, on the window's thread, where the tests read it.
  std::unique_ptr<platform::PrinterJob> openJob(std::string_view device, std::string_view,
                                                const platform::JobOptions& options) override {
    OnWindowThread([&] { jobOptions.push_back({std::string(device), options}); });
    return std::make_unique<KeptJob>(jobs, onPage, endPageResult);
  }
  // Asked off the window's thread: it waits answerDelay first, as a slow print server does.
  platform::JobCapabilities capabilities(std::string_view, std::string_view) override {
    QThread::msleep(answerDelay);
    return jobCapabilities;
  }
  std::optional<platform::PrinterMode> currentMode(std::string_view, std::string_view) override { return mode; }
  platform::SetupChoices setupChoices(std::string_view, std::string_view) override { return choices; }
  bool applyMode(std::string_view, std::string_view, const platform::PrinterMode& applied) override {
    if (!mode) return false;
    mode = applied;
    return true;
  }

  // The setup's mode and choices; without a mode the printer has no setup and takes none.
  std::optional<platform::PrinterMode> mode;
  platform::SetupChoices choices;

  std::function<void(int)> onPage;
  // What a page's end gives, by the job (counted from 0) and the page (from 1); Done without it.
  std::function<platform::JobResult(int, int)> endPageResult;
  std::vector<Job> jobs;
  int dpi = 300;
  // The printer that each job went to, and what it asked of it.
  struct AskedJob {
    std::string device;
    platform::JobOptions options;
  };
  std::vector<AskedJob> jobOptions;
  platform::JobCapabilities jobCapabilities;
  unsigned long answerDelay = 0;  // milliseconds
};

// The desktop's services as the dialog tests run the window on them: the system's platform with the test
// printer as "TEST", the desktop's font chooser, Setup Printer offering printers, and every message kept.
struct DesktopServices {
  explicit DesktopServices(std::function<std::vector<platform::PrinterName>()> printers = platform::AvailablePrinters)
      : setupDialog(system.platform(), std::move(printers)) {
    platform::Platform& services = system.platform();
    services.AddDriver("TEST", driver);
    services.fontChooser = &fontChooser;
    services.setupDialog = &setupDialog;
    services.set_presenter(&messages);
  }
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  platform::Platform& platform() { return system.platform(); }

  platform::MessageRecorder messages;
  TestDriver driver;
  platform::QtFontChooser fontChooser;
  platform::SystemPlatform system{platform::Profile::FromEnvironment()};
  platform::QtDriverSetupDialog setupDialog;
};

inline std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " of the document\n";
  return text;
}

// A check that failed in a dialog's own event loop returns before the dialog is closed: left up, it would
// hold the test until its time runs out, and hide the failure's message with it.
inline void CloseAfterAFailure(const QPointer<QWidget>& modal) {
  if (!QTest::currentTestFailed() || modal == nullptr || !modal->isVisible()) return;
  if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
    dialog->reject();
  } else {
    modal->close();
  }
}

// Runs act on the first modal dialog of kind Dialog that comes up over the ones up now.
template <typename Dialog>
void WhenModalOf(std::function<void(Dialog*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (modal == nullptr || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    QPointer<QWidget> shown(modal);
    act(modal);
    CloseAfterAFailure(shown);
  });
  timer->start();
}

// Runs act on the first modal dialog that comes up, from the event loop that the dialog runs.
inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    timer->stop();
    timer->deleteLater();
    QPointer<QWidget> shown(modal);
    act(modal);
    CloseAfterAFailure(shown);
  });
  timer->start();
}

// Picks an item of a menu as a person does by the keys: Alt and the popup's mnemonic, then the item's.
// index is the popup's place in the menu bar.
inline void ChooseFromMenu(QMainWindow& window, Qt::Key popup, int index, Qt::Key item) {
  QTest::keyClick(window.menuBar(), popup, Qt::AltModifier);
  QMenu* menu = window.menuBar()->actions().at(index)->menu();
  QTRY_VERIFY(menu->isVisible());
  QTest::keyClick(menu, item);
}

// Picks the item of the popup at index in the menu bar, and acts on the modal dialog of kind Dialog that it
// opens; returns once the dialog has gone.
template <typename Dialog>
void RunFromMenu(QMainWindow& window, Qt::Key popup, int index, Qt::Key item, const std::function<void(Dialog&)>& act) {
  bool acted = false;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<Dialog*>(modal);
    QVERIFY(dialog != nullptr);
    act(*dialog);
    acted = true;
  });
  ChooseFromMenu(window, popup, index, item);
  QTRY_VERIFY(acted);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// The item of the menu bar's popup at index whose text is text, as the menu shows it; null when there is
// none.
inline QAction* MenuItem(QMainWindow& window, int index, const QString& text) {
  for (QAction* action : window.menuBar()->actions().at(index)->menu()->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// A click on a row, in its middle.
inline void Click(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A double click as a person makes it: a click, then the second press that makes it double.
inline void DoubleClick(QListWidget* list, int row) {
  Click(list, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

inline QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

}  // namespace quira::testing
