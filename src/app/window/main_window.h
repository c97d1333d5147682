#pragma once

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "app/status_display.h"
#include "app/window/help_window.h"
#include "platform/owner_window.h"
#include "print/print_job.h"

namespace quira {

class AbortDialog;
class HelpWindow;
class StatusPanel;

// The program's one window: a fixed-size status panel laid out in cells of the desktop's font, with the
// candidate list and the Print button on it, and the menu bar. It makes the session when it is made, in
// the order that reports a broken printer entry before the window shows.
class MainWindow final : public QMainWindow, public platform::OwnerWindow, private PrintJobHost {
  Q_OBJECT

 public:
  // options gives the printer in place of the profile's and the layout, as the command line does. The
  // session lives on platform, which outlives the window.
  explicit MainWindow(platform::Platform& platform, const Options& options = {});
  ~MainWindow() override;

  Session& session() { return *session_; }
  QListWidget* list() const { return list_; }
  QPushButton* printButton() const { return printButton_; }
  StatusPanel* panel() const { return panel_; }
  // The help window, once Help has opened it.
  HelpWindow* helpWindow() const { return help_.get(); }
  // Whether a print job runs.
  bool printing() const { return printing_; }
  // Where the last finished job went: a file's path or a printer's job.
  const QString& lastOutput() const { return lastOutput_; }
  CellSize cellSize() const { return cells_; }
  // Where Help looks for the help page; HelpFolders() unless set otherwise.
  void SetHelpFolders(QStringList folders) { helpFolders_ = std::move(folders); }

  // Makes the file at path the document, as one file dropped on the open window does: loaded and shown,
  // not printed.
  void LoadDocument(const QString& path);

  // Files dropped on the window at once: one on the open window is loaded; several, or any number on the
  // window as an icon, are loaded and printed one after another as jobs "NAME  (k of n)", a file that
  // does not load skipped, the batch stopped by the first job that fails. Files dropped while a job
  // runs wait for it.
  void DropFiles(std::vector<std::string> paths);

  // Brings the fit table, the list and the panel up to date and paints before it returns.
  void Repaint();

  // A signal that ends the program: the job is cancelled, every dialog and message box answered as
  // Cancel would, and the window closes as soon as nothing runs; it then ends with status 1.
  void EndOnSignal();

 signals:
  // The window has closed for good, and the program is to end with status.
  void ended(int status);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private slots:
  // The menu's commands.
  void open();
  void closeDocument();
  void layoutPage();
  void setupPrinter();
  void pasteOver();
  void chooseTitleFont();
  void chooseBodyFont();
  void showHelp();
  void about();

 private:
  bool IsIconic() const { return isMinimized(); }

  // PrintJobHost
  bool ShowAbortDialog(std::string_view jobName, std::string_view deviceName, CancelToken& cancel) override;
  void CloseAbortDialog() override;
  void DisableParent() override;
  void EnableParent() override;
  void RunJob(const std::function<void()>& work) override;
  void PageStarting(std::int16_t, std::int16_t) override {}
  void DocumentEnded(std::string_view output) override;

  void createActions();
  void createMenus();
  void LayOut();
  // Brings the fit table up to date, and with it the list, the controls, the commands and what a screen
  // reader is told; the panel shows it at its next paint.
  void Refresh();
  void ShowCandidates(const CandidateList& candidates);
  // Runs a print command unless a job runs already, and gives its result (0 when none ran); a close asked
  // for meanwhile comes after it, or after the batch it is part of.
  template <typename Print>
  std::int16_t RunPrint(Print print);
  void WMDropFiles(std::vector<std::string> names);
  // Runs the drops that waited, one after another, unless a job or a batch runs.
  void RunWaitingDrops();
  // Closes the window when a close came while a job or a batch ran.
  void CloseIfAsked();
  void DescribePanel(const StatusView& view);

  // The Print button: the current document under its name.
  std::int16_t PrintDocument();
  void ChooseFont(FontSpec& font);

  CellSize cells_;
  std::unique_ptr<Session> session_;
  StatusPanel* panel_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QAction* openAct_ = nullptr;
  QAction* closeAct_ = nullptr;
  QAction* layoutPageAct_ = nullptr;
  QAction* setupPrinterAct_ = nullptr;
  QAction* exitAct_ = nullptr;
  QAction* pasteOverAct_ = nullptr;
  QAction* titleFontAct_ = nullptr;
  QAction* bodyFontAct_ = nullptr;
  QAction* helpAct_ = nullptr;
  QAction* aboutAct_ = nullptr;
  std::unique_ptr<AbortDialog> abort_;
  // The token of the job whose dialog is up, for a close or a signal to cancel it; null between jobs.
  CancelToken* cancel_ = nullptr;
  std::unique_ptr<HelpWindow> help_;
  QString openFolder_;
  QStringList helpFolders_ = HelpFolders();
  QString lastOutput_;
  bool printing_ = false;
  bool inBatch_ = false;
  bool closeAfterJob_ = false;
  bool interrupted_ = false;
  bool ended_ = false;
  std::deque<std::vector<std::string>> waitingDrops_;
};

}  // namespace quira
