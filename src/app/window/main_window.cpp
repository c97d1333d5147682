#include "app/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "app/drop_list.h"
#include "app/window/abort_dialog.h"
#include "app/window/about_dialog.h"
#include "app/window/help_window.h"
#include "app/window/layout_dialog.h"
#include "app/window/local_numbers.h"
#include "app/window/preview_window.h"
#include "app/window/print_dialog.h"
#include "app/window/recent_menu.h"
#include "app/window/settings_writer.h"
#include "app/window/status_panel.h"
#include "fit/fit_list.h"
#include "platform/qt/decode_text.h"
#include "platform/qt/install.h"
#include "platform/qt/qt_fonts.h"
#include "platform/text_encoding.h"

namespace quira {
namespace {

// The Print button's size in pixels, at the least.
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 30;

QString Decode(std::string_view text) {
  return platform::DecodeText(text.data(), static_cast<int>(text.size()));
}

// The cell of the desktop's font: its average width by the weighted rule of text, its height from ascent
// to descent.
CellSize MeasureCells(const QFont& font) {
  const QFontMetricsF metrics(font);
  double width = platform::AverageTextAdvance(font);
  if (width <= 0) width = metrics.averageCharWidth();
  return {ClampToInt16(std::ceil(width)), ClampToInt16(std::ceil(metrics.ascent() + metrics.descent()))};
}

// The keys that Linux desktops share for a command first, shown in the menu, then whatever other keys
// the desktop binds to it.
QList<QKeySequence> Keys(const char* common, QKeySequence::StandardKey standard) {
  QList<QKeySequence> list = {QKeySequence(QString::fromLatin1(common))};
  for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
    if (!list.contains(key)) list.push_back(key);
  }
  return list;
}

// The panel's words, which the view holds in English, as the command line's listing writes them in any
// locale: the window shows them in its own language.
constexpr const char* kTabSizeWord = QT_TRANSLATE_NOOP("quira::MainWindow", "Tab Size");
constexpr const char* kMaxLengthWord = QT_TRANSLATE_NOOP("quira::MainWindow", "Maxlen");
constexpr const char* kLinesWord = QT_TRANSLATE_NOOP("quira::MainWindow", "Lines");
constexpr const char* kListHeaderWords = QT_TRANSLATE_NOOP("quira::MainWindow", " pgs    pts    lpp     x%");
static_assert(kListHeader == kListHeaderWords);

std::string Utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

// A count of the panel, as "8 Tab Size", with its word in the window's language.
std::string CountIn(const std::string& count, const char* word) {
  return count.substr(0, count.find(' ') + 1) + Utf8(MainWindow::tr(word));
}

StatusView Translated(StatusView view) {
  for (PanelText& text : view.texts) {
    switch (text.item) {
      case PanelItem::TabSize:
        text.text = CountIn(text.text, kTabSizeWord);
        break;
      case PanelItem::MaxLength:
        text.text = CountIn(text.text, kMaxLengthWord);
        break;
      case PanelItem::LineCount:
        text.text = view.sourceLines > 0 ? Utf8(MainWindow::tr("%1 of %2 Lines")
                                                    .arg(text.text.substr(0, text.text.find(' ')).c_str())
                                                    .arg(view.sourceLines))
                                         : CountIn(text.text, kLinesWord);
        break;
      case PanelItem::ListHeader:
        text.text = Utf8(MainWindow::tr(kListHeaderWords));
        break;
      case PanelItem::TitleFace:
      case PanelItem::BodyFace:
      case PanelItem::DocumentName:
        break;
    }
  }
  return view;
}

// The program's name: the window's title ends with it, and the questions that the window asks bear it.
constexpr char kProgramName[] = "Quira 10";

// The window's title names the document as the panel does, its control characters written as the escapes
// that show them everywhere else, before the program's name; with no document, the program's name alone.
QString WindowTitle(const StatusView& view) {
  const QString program = QString::fromLatin1(kProgramName);
  for (const PanelText& text : view.texts) {
    if (text.item != PanelItem::DocumentName || text.text.empty()) continue;
    return QString::fromStdString(platform::VisibleText(platform::AsUtf8(text.text))) + QStringLiteral(" \u2014 ") +
           program;
  }
  return program;
}

}  // namespace

MainWindow::MainWindow(platform::Platform& platform, const Options& options, KeptLoad kept) {
  // The cells first: the panel, the window and its controls are laid out in them.
  cells_ = MeasureCells(font());
  setWindowTitle(QString::fromLatin1(kProgramName));
  // The theme's icon, as installed with the program, else the one built in.
  setWindowIcon(QIcon::fromTheme(QStringLiteral("quira10"), QIcon(QStringLiteral(":/quira10/quira10.png"))));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  createActions();
  createMenus();
  printerList_ = platform::AvailablePrinters;

  panel_ = new StatusPanel(this, [this](platform::PageSurface& surface) {
    if (!isMinimized()) DrawStatus(surface, *session_, Translated(ViewOf(*session_)), cells_, panel_->width());
  });
  setCentralWidget(panel_);
  jobHost_ = std::make_unique<WindowJobHost>(*this, *panel_);
  list_ = new QListWidget(panel_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSortingEnabled(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setAccessibleName(tr("Candidate layouts"));
  list_->setAccessibleDescription(
      tr("Pages, character height in points, lines per column, and the share of "
         "the column that the longest line takes"));
  list_->installEventFilter(this);
  printButton_ = new QPushButton(tr("Print"), panel_);
  printButton_->setDefault(true);
  printButton_->setToolTip(tr("Print with the selected layout (Enter)"));
  printButton_->installEventFilter(this);

  // A new selection starts no job: it only picks the row that the next one prints with.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    SelectFitRow(session_->table, ClampToInt16(row));
    emit jobInputsChanged();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = list_->row(item);
    queue_->Print([this, row] { return ChooseRow(*session_, RowChoice::Activate, ClampToInt16(row), *jobHost_); });
  });
  connect(printButton_, &QPushButton::clicked, this, &MainWindow::PrintDocument);

  // The printer (a broken entry is reported now, while the window is not on the screen yet), its page,
  // and the faces.
  session_ = MakeSession(platform, options, kept.kept.printer);
  queue_ = std::make_unique<PrintQueue>(*session_, *jobHost_, [this] { return isMinimized(); });
  connect(queue_.get(), &PrintQueue::fileDropped, this, [this](const std::string& path) {
    LoadAndRemember(path);
    Repaint();
  });
  connect(queue_.get(), &PrintQueue::documentChanged, this, &MainWindow::Repaint);
  connect(queue_.get(), &PrintQueue::idle, this, &MainWindow::CloseIfAsked);
  kept_ = std::move(kept.kept);
  keptValues_ = ValuesOf(kept_);
  openFolder_ = QFile::decodeName(kept_.openFolder.c_str());
  recentMenu_->SetFiles(kept_.recentFiles);
  if (!kept.failure.empty()) {
    // Nothing is written over a file that the program cannot read: it may hold what its user wants back.
    const QString path = QFile::decodeName(platform.settings->path().c_str());
    platform.Show(Utf8(tr("The settings cannot be read")), "ERROR",
                  Utf8(tr("%1: %2. They are ignored, and nothing is written to the file in this run.")
                           .arg(path, QString::fromStdString(kept.failure))));
  } else if (platform.settings != nullptr) {
    if (!kept.unreadable.empty()) ShowUnreadableSettings(kept.unreadable);
    settingsWriter_ = std::make_unique<SettingsWriter>(*platform.settings, [this](std::string failure) {
      QMetaObject::invokeMethod(
          this,
          [this, failure = std::move(failure)] {
            // Once a run: a folder that cannot be written to stays so for the next change too.
            if (keepFailureShown_) return;
            keepFailureShown_ = true;
            session_->platform().Show(Utf8(tr("The settings cannot be kept")), "ERROR",
                                      Utf8(QString::fromStdString(failure)));
          },
          Qt::QueuedConnection);
    });
  }
  setAcceptDrops(true);
  LayOut();
  Refresh();
}

MainWindow::~MainWindow() {
  // The application may end with a job running: the queue stops it, and its thread ends before anything
  // that the thread reports to goes.
  queue_.reset();
  jobHost_.reset();
  help_.reset();
  preview_.reset();
  // What waits to be written is written before the window goes.
  settingsWriter_.reset();
}

void MainWindow::FlushSettings() {
  if (settingsWriter_) settingsWriter_->Flush();
}

void MainWindow::KeepSettings() {
  platform::SettingsValues values = ValuesOf(kept_);
  if (values == keptValues_) return;
  // Only what this run changed is written: another window of the same user keeps its own choices in
  // the same file.
  const platform::SettingsChanges changes = KeptChanges(keptValues_, values);
  keptValues_ = std::move(values);
  if (settingsWriter_) settingsWriter_->Keep(changes);
}

void MainWindow::ShowUnreadableSettings(const std::vector<platform::UnreadableLine>& lines) {
  // Said once, at the start, and out of the way: the settings that can be read are used, and the lines
  // stay in the file for whoever wrote them.
  QStringList numbers;
  QStringList details{QFile::decodeName(session_->platform().settings->path().c_str())};
  for (const platform::UnreadableLine& line : lines) {
    numbers << QString::number(line.number);
    details << tr("Line %1: %2").arg(line.number).arg(QString::fromStdString(line.why));
  }
  details << (lines.size() == 1 ? tr("The line is ignored, and stays in the file as it is.")
                                : tr("The lines are ignored, and stay in the file as they are."));
  // Short, to fit the window's width; the tip tells which file and why.
  const QString text =
      lines.size() == 1
          ? tr("Settings: line %1 cannot be read, kept as it is").arg(numbers.front())
          : tr("Settings: lines %1 cannot be read, kept as they are").arg(numbers.join(QStringLiteral(", ")));
  auto* notice = new QLabel(text, this);
  notice->setObjectName(QStringLiteral("settingsNotice"));
  notice->setAccessibleName(tr("Settings notice"));
  notice->setAccessibleDescription(details.join(QLatin1Char('\n')));
  notice->setToolTip(details.join(QLatin1Char('\n')));
  notice->setStatusTip(text);
  // The window keeps its width: a notice longer than it is cut, and its tip holds it whole.
  notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  notice->setMinimumWidth(0);
  statusBar()->setAccessibleName(tr("Status bar"));
  statusBar()->addWidget(notice, 1);
  statusBar()->setSizeGripEnabled(false);
}

void MainWindow::createActions() {
  const auto make = [this](const QString& text, const char* name, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(tip);
    return action;
  };
  openAct_ = make(tr("&Open..."), "open", tr("Load a text file"));
  openAct_->setShortcuts(Keys("Ctrl+O", QKeySequence::Open));
  connect(openAct_, &QAction::triggered, this, &MainWindow::open);

  closeAct_ = make(tr("&Close"), "close", tr("Let the document go"));
  closeAct_->setShortcuts(Keys("Ctrl+W", QKeySequence::Close));
  connect(closeAct_, &QAction::triggered, this, &MainWindow::closeDocument);

  printPreviewAct_ =
      make(tr("Print Pre&view"), "printPreview", tr("Show the pages as the selected layout prints them"));
  connect(printPreviewAct_, &QAction::triggered, this, &MainWindow::printPreview);

  layoutPageAct_ = make(tr("&Layout Page..."), "layoutPage", tr("Set the margins, columns, tabs and title"));
  connect(layoutPageAct_, &QAction::triggered, this, &MainWindow::layoutPage);

  printAct_ = make(tr("&Print..."), "print", tr("Choose the printer, copies, pages and sides, then print"));
  printAct_->setShortcuts(Keys("Ctrl+P", QKeySequence::Print));
  // Held down, the keys open one dialog.
  printAct_->setAutoRepeat(false);
  connect(printAct_, &QAction::triggered, this, &MainWindow::printWithDialog);

  setupPrinterAct_ = make(tr("&Setup Printer..."), "setupPrinter", tr("Set the paper, or choose another printer"));
  connect(setupPrinterAct_, &QAction::triggered, this, &MainWindow::setupPrinter);

  exitAct_ = make(tr("E&xit"), "exit", tr("End the program"));
  exitAct_->setShortcuts(Keys("Ctrl+Q", QKeySequence::Quit));
  connect(exitAct_, &QAction::triggered, this, &QWidget::close);

  pasteOverAct_ = make(tr("&Paste Over"), "pasteOver", tr("Make the clipboard's text the document"));
  pasteOverAct_->setShortcuts(Keys("Ctrl+V", QKeySequence::Paste));
  connect(pasteOverAct_, &QAction::triggered, this, &MainWindow::pasteOver);

  titleFontAct_ = make(tr("&Title..."), "titleFont", tr("Choose the face and style of the title line"));
  connect(titleFontAct_, &QAction::triggered, this, &MainWindow::chooseTitleFont);

  bodyFontAct_ = make(tr("&Body..."), "bodyFont", tr("Choose the face and style of the text"));
  connect(bodyFontAct_, &QAction::triggered, this, &MainWindow::chooseBodyFont);

  helpAct_ = make(tr("&Help..."), "help", tr("Open the help page"));
  helpAct_->setShortcuts(Keys("F1", QKeySequence::HelpContents));
  connect(helpAct_, &QAction::triggered, this, &MainWindow::showHelp);

  aboutAct_ = make(tr("&About..."), "about", tr("Show the program's version"));
  connect(aboutAct_, &QAction::triggered, this, &MainWindow::about);
}

void MainWindow::createMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(openAct_);
  recentMenu_ = new RecentMenu(file);
  connect(recentMenu_, &RecentMenu::chosen, this, &MainWindow::openRecent);
  connect(recentMenu_, &RecentMenu::cleared, this, &MainWindow::clearRecentFiles);
  file->addMenu(recentMenu_);
  file->addAction(closeAct_);
  file->addSeparator();
  file->addAction(printPreviewAct_);
  file->addAction(printAct_);
  file->addAction(layoutPageAct_);
  file->addAction(setupPrinterAct_);
  file->addSeparator();
  file->addAction(exitAct_);
  menuBar()->addMenu(tr("&Edit"))->addAction(pasteOverAct_);
  QMenu* font = menuBar()->addMenu(tr("F&ont"));
  font->addAction(titleFontAct_);
  font->addAction(bodyFontAct_);
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(helpAct_);
  help->addAction(aboutAct_);
}

void MainWindow::LayOut() {
  const QFontMetricsF metrics(font());
  // At most desktop fonts a list row is wider than the list's 20 cells: the cell grows until the rows
  // fit, so that every control keeps its place in the grid of cells.
  const QString widestRow = QString::fromStdString(FormatListRow({888, 888, 8888, 100}));
  const double rows = std::max(metrics.horizontalAdvance(widestRow), metrics.horizontalAdvance(tr(kListHeaderWords)));
  const int chrome = 2 * list_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) + 12;
  cells_.width = std::max<std::int16_t>(cells_.width, ClampToInt16(std::ceil((rows + chrome) / kListColumns)));
  const int w = cells_.width;
  const int h = cells_.height;

  // Five rows show whole, however much room the style gives a row beyond the font's height.
  list_->addItem(widestRow);
  const int rowHeight = std::max<int>(h, list_->sizeHintForRow(0));
  list_->clear();
  const int listHeight = std::max(kListRows * h, kListRows * rowHeight + 2 * list_->frameWidth());
  list_->setGeometry(kListColumn * w, kListRow * h, kListColumns * w, listHeight);
  const QSize hint = printButton_->sizeHint();
  const QSize button(std::max(kButtonWidth, hint.width()), std::max(kButtonHeight, hint.height()));
  printButton_->setGeometry(kButtonColumn * w, kButtonRow * h + 4, button.width(), button.height());

  // The info column holds the default faces and the longest counts whole; longer face names are
  // shortened when they are drawn.
  double info = 0;
  const QString counts[] = {QStringLiteral("16382 ") + tr(kLinesWord), QStringLiteral("32767 ") + tr(kMaxLengthWord),
                            QStringLiteral("60 ") + tr(kTabSizeWord)};
  for (const QString& text : counts) info = std::max(info, metrics.horizontalAdvance(text));
  for (const char* face : {kTitleFace, kBodyFace}) {
    info = std::max(info, metrics.horizontalAdvance(QString::fromLatin1(face)));
  }
  // A cell of margin at the right, and one more for what measuring on the panel adds to a text's width.
  const int width = std::max({kPanelColumns * w, static_cast<int>(std::ceil(kInfoColumn * w + info)) + 2 * w,
                              kButtonColumn * w + button.width() + w});
  const int height = std::max(list_->geometry().bottom(), printButton_->geometry().bottom()) + 1 + h / 2;
  panel_->setFixedSize(width, height);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
}

void MainWindow::Repaint() {
  Refresh();
  if (!isMinimized()) panel_->repaint();
}

void MainWindow::Refresh() {
  // A print started on the icon reads the table, so it belongs to the current document even then.
  session_->ComputeFitTable();
  const StatusView view = Translated(ViewOf(*session_));
  // While the window is an icon its controls wait: they are brought up to date when it is a window again.
  if (!isMinimized()) {
    list_->setVisible(view.document);
    printButton_->setVisible(view.document);
    if (view.document) ShowCandidates(view.candidates);
  }
  closeAct_->setEnabled(view.document);
  printAct_->setEnabled(view.document);
  setWindowTitle(WindowTitle(view));
  DescribePanel(view);
  emit jobInputsChanged();
}

void MainWindow::ShowCandidates(const CandidateList& candidates) {
  // The refill puts the table's default row back itself; it is no choice of the user's.
  const QSignalBlocker blocker(list_);
  list_->clear();
  for (const CandidateRow& row : candidates.rows) {
    auto* item = new QListWidgetItem(WithLocalDecimals(row.text), list_);
    const FitListNumbers& n = row.numbers;
    // English says the singular for one alone; a translation gives every form of its language for
    // either text, whichever the count picked.
    const QString pages = n.pages == 1 ? tr("%n page", nullptr, n.pages) : tr("%n pages", nullptr, n.pages);
    const QString lines = n.linesPerColumn == 1 ? tr("%n line per column", nullptr, n.linesPerColumn)
                                                : tr("%n lines per column", nullptr, n.linesPerColumn);
    item->setData(
        Qt::AccessibleTextRole,
        tr("%1, %2 points, %3, %4 percent").arg(pages, LocalDecimal(n.points / 10.0, 1), lines).arg(n.percent));
  }
  list_->setCurrentRow(candidates.selected);
}

// The panel's texts for a screen reader, which reads nothing that is painted.
void MainWindow::DescribePanel(const StatusView& view) {
  QStringList lines;
  for (const PanelText& text : view.texts) {
    const QString shown = Decode(text.text);
    switch (text.item) {
      case PanelItem::TitleFace:
        lines << tr("Title font: %1").arg(shown);
        break;
      case PanelItem::BodyFace:
        lines << tr("Body font: %1").arg(shown);
        break;
      case PanelItem::DocumentName:
        lines << tr("Document: %1").arg(shown);
        break;
      case PanelItem::ListHeader:
        // The list's own description says what its columns are.
        break;
      case PanelItem::TabSize:
      case PanelItem::MaxLength:
      case PanelItem::LineCount:
        lines << shown;
        break;
    }
  }
  if (!view.document) lines << tr("No document");
  panel_->setAccessibleName(tr("Status"));
  panel_->setAccessibleDescription(lines.join(QStringLiteral(". ")));
}

void MainWindow::LoadDocument(const QString& path) {
  LoadAndRemember(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
  Repaint();
}

void MainWindow::LoadAndRemember(const std::string& path) {
  const std::shared_ptr<const LineStore> before = session_->document();
  session_->Load(path);
  // A file that could not be opened at all has left the document as it was.
  if (session_->document() == before) return;
  AddRecentFile(kept_.recentFiles, path);
  recentMenu_->SetFiles(kept_.recentFiles);
  KeepSettings();
}

void MainWindow::openRecent(const std::string& path) {
  if (Busy()) return;
  const std::shared_ptr<const LineStore> before = session_->document();
  LoadAndRemember(path);
  // The load has shown why it failed; a file that is gone is no longer offered. One that is there but
  // cannot be read now (no permission, a disk not mounted) may be read again later.
  if (session_->document() == before && !QFileInfo::exists(QFile::decodeName(path.c_str()))) {
    RemoveRecentFile(kept_.recentFiles, path);
    recentMenu_->SetFiles(kept_.recentFiles);
    KeepSettings();
  }
  Repaint();
}

void MainWindow::clearRecentFiles() {
  kept_.recentFiles.clear();
  recentMenu_->SetFiles(kept_.recentFiles);
  KeepSettings();
}

void MainWindow::open() {
  QFileDialog dialog(this, tr("Open"), openFolder_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A name that does not exist is the load's to refuse, with its message, as with any other.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({tr("Text files (*.txt *.text *.log)"), tr("All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  openFolder_ = QFileInfo(path).absolutePath();
  kept_.openFolder = QFile::encodeName(openFolder_).toStdString();
  KeepSettings();
  LoadDocument(path);
}

void MainWindow::layoutPage() {
  LayoutDialog dialog(this, session_->settings, session_->metrics.logPixelsY, &session_->titleText);
  // The layout is kept once it is the user's own: OK, even with nothing changed, makes it so.
  if (dialog.exec() == QDialog::Accepted) {
    kept_.layout = KeptLayout(session_->settings, session_->metrics.logPixelsY);
    KeepSettings();
  }
  // Whatever the dialog ended with.
  Repaint();
}

void MainWindow::chooseTitleFont() {
  ChooseFont(session_->titleFont(), kept_.titleFont);
}

void MainWindow::chooseBodyFont() {
  ChooseFont(session_->bodyFont(), kept_.bodyFont);
}

void MainWindow::ChooseFont(FontSpec& font, FaceChoice& kept) {
  if (font.Choose(this)) {
    kept = KeptFace(font);
    KeepSettings();
  }
  // OK shows the new face and the rows of its shape; Cancel shows what was.
  Repaint();
}

void MainWindow::setupPrinter() {
  // The driver's setup, the printer read again, its page: the print server may take a moment for each.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::int16_t before = session_->metrics.logPixelsY;
  const std::optional<platform::PrinterChoice> chosen = SetupPrinter(session_->printer(), this, session_->metrics);
  QApplication::restoreOverrideCursor();
  if (chosen) KeepPrinter(*chosen, before);
  Repaint();
}

void MainWindow::KeepPrinter(const platform::PrinterChoice& chosen, std::int16_t logPixelsYBefore) {
  kept_.printer = chosen;
  // The layout's lengths stay the same dots at another resolution, and measure otherwise: the kept
  // layout follows, so that the next run shows what this one shows (options that this run was started
  // with staying out of it).
  const std::int16_t after = session_->metrics.logPixelsY;
  if (!kept_.layout.empty() && after != logPixelsYBefore) {
    kept_.layout = KeptLayoutAt(kept_.layout, logPixelsYBefore, after);
  }
  KeepSettings();
}

void MainWindow::printPreview() {
  if (!preview_) {
    preview_ = std::make_unique<PreviewWindow>([this] { return session_->JobInputs(); }, this);
    connect(this, &MainWindow::jobInputsChanged, preview_.get(), &PreviewWindow::Follow);
    connect(preview_.get(), &PreviewWindow::printRequested, this, &MainWindow::PrintDocument);
    connect(preview_.get(), &PreviewWindow::printDialogRequested, printAct_, &QAction::trigger);
  }
  preview_->Follow();
  preview_->show();
  preview_->raise();
  preview_->activateWindow();
}

void MainWindow::PrintDocument() {
  queue_->Print([this] { return PrintCurrentDocument(*session_, *jobHost_); });
}

void MainWindow::SetPrinterList(PrinterLookup::PrinterList printers) {
  printerList_ = std::move(printers);
  lookup_.reset();
}

void MainWindow::printWithDialog() {
  if (Busy() || closeAsked_ || session_->document() == nullptr) return;
  if (!lookup_) {
    lookup_ = std::make_unique<PrinterLookup>(session_->platform(), printerList_);
  }
  PrinterInfo& printer = session_->printer();
  // A printer whose entry could not be read is none to offer.
  std::optional<platform::PrinterName> current;
  if (!printer.driverName.empty()) current = printer.name();
  PrintDialog dialog(this, *lookup_, current, platform::PdfPrinter(), session_->document()->DocumentName());
  if (dialog.exec() != QDialog::Accepted) return;
  const PrintChoice choice = dialog.choice();
  if (!current || !(choice.printer == *current)) {
    // As Setup Printer's choice of another printer: the printer read again, its page, the rows of its
    // page, and the printer kept for the next run, with the settings its driver has.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::int16_t before = session_->metrics.logPixelsY;
    printer.UsePrinter(choice.printer);
    printer.ReadProfile();
    printer.platform().ReportIf(printer.entryProblem());
    RefreshPageMetrics(printer, session_->metrics);
    QApplication::restoreOverrideCursor();
    KeepPrinter({choice.printer, std::nullopt}, before);
    Repaint();
  }
  queue_->Print([this, options = choice.options] { return PrintCurrentDocument(*session_, *jobHost_, options); });
}

void MainWindow::closeDocument() {
  if (session_->documents.Close()) Repaint();
}

void MainWindow::pasteOver() {
  if (PasteOver(*session_, std::time(nullptr))) Repaint();
}

void MainWindow::about() {
  AboutDialog about(this);
  about.exec();
}

void MainWindow::showHelp() {
  if (!help_) help_ = std::make_unique<HelpWindow>(exitAct_);
  const QStringList& folders = helpFolders_;
  if (help_->Open(folders)) return;
  const QString where = tr("The help page %1 is in none of: %2")
                            .arg(QString::fromLatin1(kHelpFileName), folders.join(QStringLiteral(", ")));
  session_->platform().Show(Utf8(tr("The help page cannot be found")), Utf8(tr("Help")), Utf8(where));
}

// Only files of this machine: a link to elsewhere is no file to load.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  DropFiles(std::move(paths));
}

void MainWindow::DropFiles(std::vector<std::string> paths) {
  queue_->Drop(std::move(paths));
}

bool MainWindow::AskToPrintFiles(std::size_t count) {
  QMessageBox question(QMessageBox::Question, QString::fromLatin1(kProgramName),
                       tr("Print %n files?", nullptr, static_cast<int>(count)), QMessageBox::Yes | QMessageBox::No,
                       this);
  question.setDefaultButton(QMessageBox::Yes);
  question.setEscapeButton(QMessageBox::No);
  question.setAccessibleName(question.text());
  return question.exec() == QMessageBox::Yes;
}

void MainWindow::CloseIfAsked() {
  if (!closeAsked_) return;
  closeAsked_ = false;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    // Whoever closes the window wants nothing more printed: the job is cancelled, as its dialog's Cancel
    // would, and a batch prints nothing more, whether a job runs or a message box about one of its files
    // is up. The window closes once the job has ended or the box has been answered.
    queue_->Stop();
    closeAsked_ = true;
    event->ignore();
    return;
  }
  // Closed for good: the drops that waited go with the window, and so does the help window.
  queue_->EndForGood();
  if (help_) help_->close();
  if (preview_) preview_->close();
  event->accept();
  emit ended(interrupted_ ? 1 : 0);
}

void MainWindow::EndOnSignal() {
  interrupted_ = true;
  queue_->CancelJob();
  // A dialog or a message box runs an event loop of its own, which would keep the program waiting for an
  // answer that nobody is there to give. The job's dialog goes when its job has ended.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog != nullptr && dialog != jobHost_->dialog() && dialog->isVisible()) dialog->reject();
  }
  close();
}

// Enter in the list prints with its row, as the default button that the Print button is. Held down, it
// prints once.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == list_ || watched == printButton_) && IsRepeatedEnter(event)) return true;
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      PrintDocument();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // What changed while the window was an icon shows when it is a window again.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) Repaint();
}

}  // namespace quira
