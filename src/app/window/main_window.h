#pragma once

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kept_settings.h"
#include "app/options.h"
#include "app/session.h"
#include "app/status_display.h"
#include "app/window/help_window.h"
#include "app/window/print_queue.h"
#include "app/window/printer_lookup.h"
#include "app/window/window_job_host.h"
#include "print/print_job.h"

namespace quira {

class HelpWindow;
class PreviewWindow;
class RecentMenu;
class SettingsWriter;
class StatusPanel;

// The program's one window: a fixed-size status panel laid out in cells of the desktop's font, with the
// candidate list and the Print button on it, and the menu bar. It makes the session when it is made, in
// the order that reports a broken printer entry before the window shows.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // options gives the printer in place of the profile's and the layout, as the command line does. The
  // session lives on platform, which outlives the window. kept is what platform's settings store held
  // (its printer is used unless options name one; its layout and faces are options' already, as
  // WithKept makes them); a store that could not be read is reported, and then never written.
  explicit MainWindow(platform::Platform& platform, const Options& options = {}, KeptLoad kept = {});
  ~MainWindow() override;

  Session& session() { return *session_; }
  QListWidget* list() const { return list_; }
  QPushButton* printButton() const { return printButton_; }
  StatusPanel* panel() const { return panel_; }
  // The help window, once Help has opened it.
  HelpWindow* helpWindow() const { return help_.get(); }
  // The print preview, once File > Print Preview has opened it.
  PreviewWindow* previewWindow() const { return preview_.get(); }
  // Whether a print job runs: from the checks of its start to the messages of its finish.
  bool printing() const { return queue_ != nullptr && queue_->printing(); }
  // Where the last finished job went: a file's path or a printer's job.
  const QString& lastOutput() const { return jobHost_->lastOutput(); }
  CellSize cellSize() const { return cells_; }
  // What the window keeps for the next run, as it stands now.
  const KeptSettings& kept() const { return kept_; }
  // Waits until what the window has kept so far is in its settings store.
  void FlushSettings();
  // Where Help looks for the help page; HelpFolders() unless set otherwise.
  void SetHelpFolders(QStringList folders) { helpFolders_ = std::move(folders); }
  // The printers that File > Print... offers beside the current one and the PDF printer, asked for on a
  // thread of its own each time the dialog opens; platform::AvailablePrinters unless set otherwise, and
  // none beyond those two when printers is null.
  void SetPrinterList(PrinterLookup::PrinterList printers);

  // Makes the file at path the document, as one file dropped on the open window does: loaded and shown,
  // not printed.
  void LoadDocument(const QString& path);

  // Asks once, in a question box over the window, whether to print the count files that the program was
  // started with, as the desktop's Open With on several files starts it; true when the answer was Yes.
  // The box takes Enter as Yes and Esc as No, and a signal's end of the program as No.
  bool AskToPrintFiles(std::size_t count);

  // Files dropped on the window at once: one on the open window is loaded; several, or any number on the
  // window as an icon, are loaded and printed one after another as jobs "NAME  (k of n)", a file that
  // does not load skipped, the batch stopped by the first job that fails. Files dropped while a job or
  // a batch runs wait for it.
  void DropFiles(std::vector<std::string> paths);

  // Brings the fit table, the list and the panel up to date and paints before it returns.
  void Repaint();

  // A signal that ends the program: the job is cancelled, every dialog and message box answered as
  // Cancel would, and the window closes as soon as nothing runs; it then ends with status 1.
  void EndOnSignal();

 signals:
  // The window has closed for good, and the program is to end with status.
  void ended(int status);
  // What a job started now would print may have changed: another document, row, layout, font or page.
  void jobInputsChanged();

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
  void openRecent(const std::string& path);
  void clearRecentFiles();
  void closeDocument();
  void printPreview();
  void printWithDialog();
  void layoutPage();
  void setupPrinter();
  void pasteOver();
  void chooseTitleFont();
  void chooseBodyFont();
  void showHelp();
  void about();

 private:
  void createActions();
  void createMenus();
  void LayOut();
  // Brings the fit table up to date, and with it the list, the controls, the commands and what a screen
  // reader is told; the panel shows it at its next paint.
  void Refresh();
  void ShowCandidates(const CandidateList& candidates);
  // Closes the window when a close came while a job or a batch ran.
  void CloseIfAsked();
  bool Busy() const { return queue_->busy(); }
  void DescribePanel(const StatusView& view);

  // The Print button: the current document under its name.
  void PrintDocument();
  void ChooseFont(FontSpec& font, FaceChoice& kept);
  // Loads path as the document; a file that became the document is the most recent one.
  void LoadAndRemember(const std::string& path);
  // Hands what is kept to the settings store when it changed.
  void KeepSettings();
  // Says in the window's status bar which lines of the settings file were left out.
  void ShowUnreadableSettings(const std::vector<platform::UnreadableLine>& lines);
  // Keeps chosen as the printer of the next run, and the kept layout at its resolution.
  void KeepPrinter(const platform::PrinterChoice& chosen, std::int16_t logPixelsYBefore);

  CellSize cells_;
  std::unique_ptr<Session> session_;
  StatusPanel* panel_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QAction* openAct_ = nullptr;
  QAction* closeAct_ = nullptr;
  QAction* printPreviewAct_ = nullptr;
  QAction* printAct_ = nullptr;
  QAction* layoutPageAct_ = nullptr;
  QAction* setupPrinterAct_ = nullptr;
  QAction* exitAct_ = nullptr;
  QAction* pasteOverAct_ = nullptr;
  QAction* titleFontAct_ = nullptr;
  QAction* bodyFontAct_ = nullptr;
  QAction* helpAct_ = nullptr;
  QAction* aboutAct_ = nullptr;
  std::unique_ptr<WindowJobHost> jobHost_;
  std::unique_ptr<HelpWindow> help_;
  std::unique_ptr<PreviewWindow> preview_;
  PrinterLookup::PrinterList printerList_;
  // Made when the print dialog first opens; its thread ends with the window.
  std::unique_ptr<PrinterLookup> lookup_;
  QString openFolder_;
  RecentMenu* recentMenu_ = nullptr;
  KeptSettings kept_;
  platform::SettingsValues keptValues_;
  std::unique_ptr<SettingsWriter> settingsWriter_;
  bool keepFailureShown_ = false;
  QStringList helpFolders_ = HelpFolders();
  // The jobs, the batch and the drops that wait; it goes before the job's host.
  std::unique_ptr<PrintQueue> queue_;
  // A close came while a job or a batch ran: nothing more starts, and the window goes once they end.
  bool closeAsked_ = false;
  bool interrupted_ = false;
};

}  // namespace quira
