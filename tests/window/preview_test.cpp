// File > Print Preview as a person uses it: opened from the menu, paged with the keys, the wheel and the
// buttons, zoomed, following the main window, printing from it; on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "app/window/layout_dialog.h"
#include "app/window/main_window.h"
#include "app/window/preview_window.h"
#include "app/window/print_dialog.h"
#include "app/window/status_panel.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

namespace quira {

using testing::ChooseFromMenu;
using testing::Click;
using testing::Lines;
using testing::TestDriver;
using testing::WhenModal;

// Exercises the print preview through a real main window on a test printer driver: input goes in
// as menu choices, key presses, clicks and wheel events, and results are read back from the
// preview's accessors, the session's table and the driver's job list. QtTest runs init before and
// cleanup after every test slot and data row, so each starts with a new window, while driver_ is
// one object shared by the whole run. Tests get their preview from Open and must check it for
// null. Page counts are compared with the table instead of fixed numbers. Since pages are drawn
// off the window's thread, a test that looks at drawings waits through Painted first.
class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void opensFromTheFileMenuAboveLayoutPage();
  void showsThePagesOfTheSelectedRow();
  // QtTest pairs this with the slot of the same name without _data and runs that slot once for
  // each row added here, so the two names must change together.
  void theKeysTheButtonsAndTheWheelTurnThePages_data();
  void theKeysTheButtonsAndTheWheelTurnThePages();
  void zoomsToTheWholePageThePageWidthAndByFactors();
  void twoPagesStandSideBySideWhenTheWindowIsWide();
  void followsAPickedRowKeepingThePageWhereItCan();
  void followsALayoutChange();
  void followsAnotherDocumentAndItsClose();
  void followsAPasteAndADrop();
  void printPrintsTheSelectedRow();
  void pagesAreDrawnWhenShownAndFewAreKept();
  void aLongPageIsDrawnOffTheWindowsThread();
  void aScreenReaderReadsThePageNumberTheLayoutAndTheLines();
  void thePageStaysWhitePaperInADarkPalette();

 private:
  // The main window on the test printer with a document of lines lines, and the preview opened from
  // the menu.
  PreviewWindow* Open(int lines);
  void Load(int lines, const std::string& name = "doc.txt");
  void Wheel(PreviewWindow* preview, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The order of these members matters: they are destroyed from the last to the first, so the
  // window goes before the platform it was built on, and the platform before the driver and the
  // recorder it was given.
  std::unique_ptr<testing::TempDir> dir_;
  std::unique_ptr<platform::MessageRecorder> messages_;
  // Held by value and not rebuilt by init, so whatever a test changes in it, such as dpi, stays
  // for the next test unless it is put back.
  TestDriver driver_;
  std::unique_ptr<platform::SystemPlatform> system_;
  std::unique_ptr<MainWindow> window_;
};

void PreviewTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  messages_ = std::make_unique<platform::MessageRecorder>();
  system_ = std::make_unique<platform::SystemPlatform>(platform::Profile::FromEnvironment());
  system_->platform().AddDriver("TEST", driver_);
  // The presenter is a raw pointer, so messages_ has to outlive system_; cleanup resets them in
  // that order.
  system_->platform().set_presenter(messages_.get());
  // The driver outlives each test, and printPrintsTheSelectedRow expects exactly 1 and then 2
  // jobs, so jobs left by an earlier test must go.
  driver_.jobs.clear();
  Options options;
  // The middle part is the name the driver was added under above; the two must match.
  options.printer = "Test,TEST,port";
  window_ = std::make_unique<MainWindow>(system_->platform(), options);
  window_->show();
  // When a check in init fails, QtTest skips the test slot, so no test works on a window that
  // never appeared.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PreviewTest::cleanup() {
  // Taken down in the reverse of the order in init: the window first, the temporary directory with
  // the loaded files last.
  window_.reset();
  system_.reset();
  messages_.reset();
  dir_.reset();
}

void PreviewTest::Load(int lines, const std::string& name) {
  window_->LoadDocument(QString::fromStdString(dir_->Write(name, Lines(lines))));
}

PreviewWindow* PreviewTest::Open(int lines) {
  // Zero keeps the document already loaded; aLongPageIsDrawnOffTheWindowsThread relies on this
  // after loading its own file.
  if (lines > 0) Load(lines);
  window_->activateWindow();
  // Failures come back as null because QVERIFY returns without a value and so cannot be used in a
  // function that returns a pointer.
  if (!QTest::qWaitForWindowActive(window_.get())) return nullptr;
  // The 0 is the menu's place in the menu bar, and V is the letter marked in "Print Pre&view"; a
  // change to either breaks every test that opens the preview.
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_V);
  PreviewWindow* preview = window_->previewWindow();
  if (preview == nullptr || !QTest::qWaitForWindowExposed(preview)) return nullptr;
  // A page held upright, tall enough for one page alone at the whole page's zoom.
  preview->resize(600, 800);
  // Lets the resize take effect before the caller reads sizes, zoom or the number of pages shown.
  QCoreApplication::processEvents();
  return preview;
}

void PreviewTest::Wheel(PreviewWindow* preview, int delta, Qt::KeyboardModifiers modifiers) {
  QWidget* viewport = preview->scrollArea()->viewport();
  const QPointF at = viewport->rect().center();
  // The pixel delta is left empty so that the angle delta counts: 120 is one notch of a usual
  // wheel, positive when turned away from the user.
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  // sendEvent delivers before it returns, so the event can live on the stack and the caller can
  // check the page or zoom straight away.
  QApplication::sendEvent(viewport, &wheel);
}

// Paints the pages shown and waits for their drawings, which go on off the window's thread, to be
// painted too.
bool Painted(PreviewWindow* preview) {
  // repaint paints at once, where update would only queue it, so the drawings needed have been
  // asked for by the time the loop looks at drawing().
  preview->view()->repaint();
  QElapsedTimer waited;
  waited.start();
  // The loop keeps events running while the drawings are under way. After 10 seconds it gives up
  // with false, so a stuck drawing fails the caller's check instead of hanging the run.
  while (preview->drawing()) {
    if (waited.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Puts the finished drawings on the view; the first repaint may have run before they were ready.
  preview->view()->repaint();
  return true;
}

// The rows' pages as the list shows them, by the table.
int PagesOfRow(Session& session, int row) {
  // There is no range check: row must be a valid index, and it is the same index as the row's in
  // the main window's list.
  return session.table.printedPages[row];
}

void PreviewTest::opensFromTheFileMenuAboveLayoutPage() {
  const QList<QAction*> items = window_->menuBar()->actions().at(0)->menu()->actions();
  qsizetype preview = -1;
  qsizetype layout = -1;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i]->objectName() == "printPreview") preview = i;
    if (items[i]->objectName() == "layoutPage") layout = i;
  }
  QVERIFY(preview >= 0);
  QCOMPARE(items[preview]->text(), QStringLiteral("Print Pre&view"));
  // Above Layout Page, with File > Print... after it.
  QCOMPARE(layout, preview + 2);
  QCOMPARE(items[preview + 1]->objectName(), QStringLiteral("print"));
  PreviewWindow* opened = Open(40);
  QVERIFY(opened != nullptr);
  QVERIFY(opened->isVisible());
  QVERIFY(opened->isWindow());
  QVERIFY(static_cast<QWidget*>(opened) != window_.get());
  QCOMPARE(opened->pageLabel()->text(), QStringLiteral("Page 1 of %1").arg(opened->pageCount()));
  // Esc closes it; opened again, it is the same window, and it goes with the main window.
  QTest::keyClick(opened, Qt::Key_Escape);
  QTRY_VERIFY(!opened->isVisible());
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_V);
  QCOMPARE(window_->previewWindow(), opened);
  QTRY_VERIFY(opened->isVisible());
  window_->close();
  QVERIFY(!opened->isVisible());
}

void PreviewTest::showsThePagesOfTheSelectedRow() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  Session& session = window_->session();
  QCOMPARE(preview->pageCount(), static_cast<int>(PagesOfRow(session, session.table.selected)));
  // Makes sure that 300 lines give several pages, so that the count and the plural "pages" in the
  // label mean something.
  QVERIFY(preview->pageCount() > 2);
  QVERIFY(preview->layoutLabel()->text().startsWith(QStringLiteral("%1 pages, ").arg(preview->pageCount())));
  QVERIFY(preview->layoutLabel()->text().endsWith(QStringLiteral(" points, 1 column")));
}

void PreviewTest::theKeysTheButtonsAndTheWheelTurnThePages_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("keys") << "keys";
  QTest::newRow("buttons") << "buttons";
  QTest::newRow("wheel") << "wheel";
}

void PreviewTest::theKeysTheButtonsAndTheWheelTurnThePages() {
  QFETCH(QString, how);
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  // With two pages side by side a turn would move by two, and the page numbers expected below
  // would be wrong.
  QCOMPARE(preview->pagesShown(), 1);
  const int last = preview->pageCount();
  // The steps below go as far as page 3, and End must then reach a page beyond it.
  QVERIFY(last >= 4);
  const auto forward = [&] {
    if (how == "keys") QTest::keyClick(preview, Qt::Key_PageDown);
    if (how == "buttons") QTest::mouseClick(preview->findChild<QPushButton*>(), Qt::LeftButton);
    if (how == "wheel") Wheel(preview, -120);
  };
  const auto back = [&] {
    if (how == "keys") QTest::keyClick(preview, Qt::Key_PageUp);
    if (how == "buttons") {
      for (QPushButton* button : preview->findChildren<QPushButton*>()) {
        if (button->text() == "P&revious") QTest::mouseClick(button, Qt::LeftButton);
      }
    }
    if (how == "wheel") Wheel(preview, 120);
  };
  // The first button found is the one that the window was made with first: Previous. The one after it
  // is Next.
  if (how == "buttons") {
    const auto buttons = preview->findChildren<QPushButton*>();
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("P&revious"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("&Next"));
    QVERIFY(!buttons.at(0)->isEnabled());
  }
  const auto next = [&] {
    if (how == "buttons") {
      QTest::mouseClick(preview->findChildren<QPushButton*>().at(1), Qt::LeftButton);
    } else {
      forward();
    }
  };
  next();
  QCOMPARE(preview->page(), 2);
  next();
  QCOMPARE(preview->page(), 3);
  QCOMPARE(preview->pageLabel()->text(), QStringLiteral("Page 3 of %1").arg(last));
  back();
  QCOMPARE(preview->page(), 2);
  back();
  // One step more than needed: from page 2 the first step back reaches page 1, and the second must
  // stay there.
  back();
  QCOMPARE(preview->page(), 1);
  // End and Home are sent as keys in every data row, whichever way of turning the row tests.
  QTest::keyClick(preview, Qt::Key_End);
  QCOMPARE(preview->page(), last);
  // Turning forward on the last page must leave the page where it is.
  next();
  QCOMPARE(preview->page(), last);
  QTest::keyClick(preview, Qt::Key_Home);
  QCOMPARE(preview->page(), 1);
}

void PreviewTest::zoomsToTheWholePageThePageWidthAndByFactors() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  QCOMPARE(preview->zoom(), PreviewWindow::Zoom::WholePage);
  // The whole page: it fits the room, so nothing scrolls.
  QWidget* viewport = preview->scrollArea()->viewport();
  QVERIFY(preview->view()->height() <= viewport->height());
  QVERIFY(!preview->scrollArea()->verticalScrollBar()->isVisible());
  // The fitted factor depends on the window's size, so it is kept as the yardstick for the steps
  // that follow.
  const double whole = preview->zoomFactor();

  QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(preview->zoom(), PreviewWindow::Zoom::Factor);
  QVERIFY(qAbs(preview->zoomFactor() - whole * 1.25) < 0.01);
  QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
  // Each step multiplies or divides by 1.25. With a fitted factor of 0.60, Ctrl+Plus gives 0.75,
  // the first Ctrl+Minus 0.60 and the second 0.48, which is 0.60 / 1.25.
  QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
  QVERIFY(qAbs(preview->zoomFactor() - whole / 1.25) < 0.01);
  QTest::keyClick(preview, Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(preview->zoomFactor(), 1.0);
  // Takes the zoom label to be the last label among the preview's children, so a label added after
  // it breaks this check.
  QCOMPARE(preview->findChildren<QLabel*>().last()->text(), QStringLiteral("100 %"));
  // At its real size a Letter page is taller than the window: it scrolls.
  QTRY_VERIFY(preview->scrollArea()->verticalScrollBar()->maximum() > 0);
  Wheel(preview, 120, Qt::ControlModifier);
  QVERIFY(qAbs(preview->zoomFactor() - 1.25) < 0.01);

  for (QPushButton* button : preview->findChildren<QPushButton*>()) {
    // Buttons are found by their full text, with the & of the shortcut. If the text changes,
    // nothing is clicked and the check after the loop fails.
    if (button->text() == "Page W&idth") QTest::mouseClick(button, Qt::LeftButton);
  }
  QCOMPARE(preview->zoom(), PreviewWindow::Zoom::PageWidth);
  QCoreApplication::processEvents();
  // The page and its margins take the width, without a horizontal scroll bar.
  QVERIFY(preview->view()->width() <= viewport->width());
  // The view may fall short of the viewport by the width of one vertical scroll bar at most.
  QVERIFY(preview->view()->width() >= viewport->width() - preview->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  for (QPushButton* button : preview->findChildren<QPushButton*>()) {
    if (button->text() == "&Whole Page") QTest::mouseClick(button, Qt::LeftButton);
  }
  // The window has kept its size since whole was measured, so fitting the page again must give the
  // same factor.
  QCOMPARE(preview->zoomFactor(), whole);
  for (QPushButton* button : preview->findChildren<QPushButton*>()) {
    if (button->text() == "&100 %") QTest::mouseClick(button, Qt::LeftButton);
  }
  QCOMPARE(preview->zoomFactor(), 1.0);
}

void PreviewTest::twoPagesStandSideBySideWhenTheWindowIsWide() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  QCOMPARE(preview->pagesShown(), 1);
  // Only the width changes, so it is the added room at the side that brings the second page.
  preview->resize(1400, 800);
  QTRY_COMPARE(preview->pagesShown(), 2);
  // The spread fits the room: nothing scrolls.
  QVERIFY(!preview->scrollArea()->horizontalScrollBar()->isVisible());
  QVERIFY(!preview->scrollArea()->verticalScrollBar()->isVisible());
  QCOMPARE(preview->pageLabel()->text(), QStringLiteral("Pages 1 and 2 of %1").arg(preview->pageCount()));
  // A spread turns as a whole.
  QTest::keyClick(preview, Qt::Key_PageDown);
  // From the spread of pages 1 and 2 the next one starts at 3; page() gives the first page of the
  // spread.
  QCOMPARE(preview->page(), 3);
  QTest::keyClick(preview, Qt::Key_PageUp);
  QCOMPARE(preview->page(), 1);
  preview->resize(600, 800);
  QTRY_COMPARE(preview->pagesShown(), 1);
}

void PreviewTest::followsAPickedRowKeepingThePageWhereItCan() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  Session& session = window_->session();
  QListWidget* list = window_->list();
  QVERIFY(list->count() >= 3);
  // The row of the most pages, then the one of the fewest.
  int most = 0;
  for (int row = 0; row < list->count(); ++row) {
    // The strict comparison keeps the first of several rows with equal counts.
    if (PagesOfRow(session, row) > PagesOfRow(session, most)) most = row;
  }
  Click(list, most);
  QCOMPARE(preview->pageCount(), PagesOfRow(session, most));
  QTest::keyClick(preview, Qt::Key_PageDown);
  QTest::keyClick(preview, Qt::Key_PageDown);
  QCOMPARE(preview->page(), 3);
  int fewest = 0;
  for (int row = 0; row < list->count(); ++row) {
    if (PagesOfRow(session, row) < PagesOfRow(session, fewest)) fewest = row;
  }
  const int before = preview->pageCount();
  Click(list, fewest);
  QCOMPARE(preview->pageCount(), PagesOfRow(session, fewest));
  QVERIFY(preview->pageCount() < before);
  // The page is kept if the new row has it, and otherwise becomes the last one: coming from page
  // 3, a row of 5 pages stays at 3 and a row of 2 pages goes to 2.
  QCOMPARE(preview->page(), std::min(3, preview->pageCount()));
  // Reads the number in front of the first space, so "12 pages, ..." gives 12.
  QCOMPARE(preview->layoutLabel()->text().section(' ', 0, 0).toInt(), preview->pageCount());
}

void PreviewTest::followsALayoutChange() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  QVERIFY(preview->layoutLabel()->text().endsWith(QStringLiteral(", 1 column")));
  const QString lineBefore = preview->view()->accessibleDescription().section('\n', 1, 1);
  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<LayoutDialog*>(modal);
    // Whatever else came up is closed, so that the test fails rather than waits for it.
    if (dialog == nullptr) modal->close();
    QVERIFY(dialog != nullptr);
    auto* field = qobject_cast<QLineEdit*>(dialog->field("columns"));
    QVERIFY(field != nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "3");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  });
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_L);
  QTRY_COMPARE(window_->session().settings.columns, std::int16_t{3});
  QTRY_VERIFY(preview->layoutLabel()->text().endsWith(QStringLiteral(", 3 columns")));
  QCOMPARE(preview->pageCount(), PagesOfRow(window_->session(), window_->session().table.selected));
  QCOMPARE(preview->view()->accessibleDescription().section('\n', 1, 1), lineBefore);
}

void PreviewTest::followsAnotherDocumentAndItsClose() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  // Moves off page 1 first, so that the check for page 1 after loading cannot pass just because
  // nothing moved.
  QTest::keyClick(preview, Qt::Key_PageDown);
  Load(20, "short.txt");
  QCOMPARE(preview->page(), 1);
  // The last line is on the page shown, so the preview has the new document and all 20 lines fit
  // on its first page.
  QVERIFY(preview->view()->accessibleDescription().contains("line 20 of the document"));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_C);
  QCOMPARE(preview->pageCount(), 0);
  QCOMPARE(preview->pageLabel()->text(), QStringLiteral("No pages"));
  QVERIFY(!preview->printButton()->isEnabled());
}

void PreviewTest::followsAPasteAndADrop() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  QApplication::clipboard()->setText(QStringLiteral("pasted one\npasted two\n"));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  ChooseFromMenu(*window_, Qt::Key_E, 1, Qt::Key_P);
  QCOMPARE(preview->pageCount(), 1);
  QCOMPARE(preview->view()->accessibleDescription().section('\n', 1, 2), QStringLiteral("pasted one\npasted two"));

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir_->Write("dropped.txt", Lines(300))))});
  const QPoint at = window_->panel()->geometry().center();
  // A drag enters before it drops, so both events are sent in that order. The position is over the
  // status panel, but the main window receives them.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  // A drop is taken at once and loaded from the window's loop.
  QTRY_VERIFY(preview->pageCount() > 1);
  QVERIFY(preview->view()->accessibleDescription().contains(QStringLiteral("line 1 of the document")));
}

void PreviewTest::printPrintsTheSelectedRow() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  Session& session = window_->session();
  // Picks a row in the list first, so that the job's page count can be held against that row's.
  Click(window_->list(), 1);
  const int pages = PagesOfRow(session, 1);
  QCOMPARE(preview->pageCount(), pages);
  QTest::mouseClick(preview->printButton(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(driver_.jobs.size(), std::size_t{1}, testing::kJobEnds);
  QCOMPARE(driver_.jobs[0].pages, pages);
  QVERIFY(driver_.jobs[0].completed);
  // The job may be in the driver's list before the main window has finished printing, so the
  // second print waits for this.
  QTRY_VERIFY(!window_->printing());
  // Ctrl+P prints as well, through the print dialog, which Enter confirms, with the preview the active
  // window: the key is the preview's own then, and must mean what it means in the main window.
  preview->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(preview));
  bool asked = false;
  // Set up before Ctrl+P is sent, since the dialog blocks until it closes. The flag proves that
  // the dialog came up and the job did not start without it.
  testing::WhenModalOf<PrintDialog>([&asked](PrintDialog* dialog) {
    asked = true;
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
  QTRY_COMPARE_WITH_TIMEOUT(driver_.jobs.size(), std::size_t{2}, testing::kJobEnds);
  QVERIFY(asked);
  QCOMPARE(driver_.jobs[1].pages, pages);
}

void PreviewTest::pagesAreDrawnWhenShownAndFewAreKept() {
  // The longest document: with the row of the most pages, hundreds of them.
  PreviewWindow* preview = Open(16000);
  QVERIFY(preview != nullptr);
  Session& session = window_->session();
  QListWidget* list = window_->list();
  int most = 0;
  for (int row = 0; row < list->count(); ++row) {
    if (PagesOfRow(session, row) > PagesOfRow(session, most)) most = row;
  }
  const int before = preview->pagesDrawn();
  Click(list, most);
  QVERIFY(preview->pageCount() >= 100);
  QVERIFY(Painted(preview));
  // The second call paints a page that is already drawn; the count below shows that this starts no
  // new drawing.
  QVERIFY(Painted(preview));
  // The new row draws the one page it shows, once.
  QCOMPARE(preview->pagesDrawn(), before + 1);
  const int atOpen = preview->pagesDrawn();
  // Paging through every page draws each once as it shows, and keeps only a few.
  for (int page = 2; page <= preview->pageCount(); ++page) {
    QTest::keyClick(preview, Qt::Key_PageDown);
    // Each page has to be painted before the next key, or pages passed over too quickly might not
    // be drawn and the total would come out short.
    QVERIFY(Painted(preview));
  }
  QCOMPARE(preview->page(), preview->pageCount());
  // Page 1 was drawn before atOpen was read, so a row of 200 pages adds 199 here.
  QCOMPARE(preview->pagesDrawn(), atOpen + preview->pageCount() - 1);
  // The last page is the document's end.
  QVERIFY(preview->view()->accessibleDescription().trimmed().endsWith("line 16000 of the document"));
  // Back to a page still kept, it is not drawn again.
  const int drawn = preview->pagesDrawn();
  QTest::keyClick(preview, Qt::Key_PageUp);
  QVERIFY(Painted(preview));
  QCOMPARE(preview->pagesDrawn(), drawn);
}

void PreviewTest::aLongPageIsDrawnOffTheWindowsThread() {
  // Six columns of the longest document on one page of a 1200 dpi printer: some 16,000 tiny lines.
  window_.reset();
  driver_.dpi = 1200;
  Options options;
  options.printer = "Test,TEST,port";
  options.layout.columns = "6";
  window_ = std::make_unique<MainWindow>(system_->platform(), options);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // A line of 250 characters makes the characters tiny.
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", std::string(250, 'x') + "\n" + Lines(16000))));
  PreviewWindow* preview = Open(0);
  // Put back before the first check that can end the test, because the driver is shared with the
  // tests that run after this one.
  driver_.dpi = 300;
  QVERIFY(preview != nullptr);
  // Finishes the drawing of the row selected at first, so that drawing() below can only be about
  // the row clicked next.
  QVERIFY(Painted(preview));
  Session& session = window_->session();
  QListWidget* list = window_->list();
  int fewest = 0;
  for (int row = 0; row < list->count(); ++row) {
    if (PagesOfRow(session, row) < PagesOfRow(session, fewest)) fewest = row;
  }
  Click(list, fewest);
  // Makes sure the page is heavy enough to be caught half drawn: with six columns this takes at
  // least 1334 lines in each.
  QVERIFY(window_->session().table.selectedRow()->linesPerColumn * 6 >= 8000);
  // The paint returns while the page is still being drawn, and the window goes on answering meanwhile.
  preview->view()->repaint();
  QVERIFY(preview->drawing());
  const double whole = preview->zoomFactor();
  // Sent while the drawing is still under way; the new zoom must be there at once, without waiting
  // for the page.
  QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(preview->zoom(), PreviewWindow::Zoom::Factor);
  QVERIFY(qAbs(preview->zoomFactor() - whole * 1.25) < 0.01);
  QVERIFY(Painted(preview));
  QVERIFY(!preview->drawing());
}

void PreviewTest::aScreenReaderReadsThePageNumberTheLayoutAndTheLines() {
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  QTest::keyClick(preview, Qt::Key_PageDown);
  // Asks through Qt's accessibility interface, the way a screen reader does, instead of reading
  // the widget's properties directly.
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(preview->view());
  QVERIFY(page != nullptr);
  QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Page 2 of %1").arg(preview->pageCount()));
  const QStringList description = page->text(QAccessible::Description).split('\n');
  QCOMPARE(description.at(0), preview->layoutLabel()->text());
  // The second page's lines, in order, as they print.
  const int perPage = window_->session().table.selectedRow()->linesPerColumn;
  QCOMPARE(description.size(), 1 + perPage);
  QCOMPARE(description.at(1), QStringLiteral("line %1 of the document").arg(perPage + 1));
  QCOMPARE(description.last(), QStringLiteral("line %1 of the document").arg(2 * perPage));
  // Every control has a name.
  for (QWidget* control : preview->findChildren<QWidget*>()) {
    // Hidden widgets and those that cannot take the focus are passed over, as a keyboard user
    // never lands on them.
    if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus) continue;
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(control);
    QVERIFY2(named != nullptr && !named->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
  }
}

void PreviewTest::thePageStaysWhitePaperInADarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Dark, QColor(20, 20, 20));
  dark.setColor(QPalette::Button, QColor(50, 50, 50));
  dark.setColor(QPalette::ButtonText, Qt::white);
  const QPalette before = QApplication::palette();
  // The palette belongs to the whole application, so it is set before the preview is opened and
  // the old one is kept to be put back.
  QApplication::setPalette(dark);
  PreviewWindow* preview = Open(300);
  QVERIFY(preview != nullptr);
  QVERIFY(Painted(preview));
  const QImage shot = preview->view()->grab().toImage();
  // Put back as soon as the picture is taken, so that a failing pixel check below cannot leave
  // later tests with the dark palette.
  QApplication::setPalette(before);
  // The desk in the palette's dark shade, the page white with black text on it.
  QCOMPARE(shot.pixelColor(2, 2), QColor(20, 20, 20));
  const QPoint middle = shot.rect().center();
  int white = 0;
  int black = 0;
  // Counts a square of 200 by 200 pixels, 40,000 in all. More than half must be near white and
  // over 200 near black; the gray edges of letters, from 60 to 240, count as neither.
  for (int y = middle.y() - 100; y < middle.y() + 100; ++y) {
    for (int x = middle.x() - 100; x < middle.x() + 100; ++x) {
      const int gray = qGray(shot.pixel(x, y));
      if (gray > 240) ++white;
      if (gray < 60) ++black;
    }
  }
  QVERIFY2(white > 20000, qPrintable(QString::number(white)));
  QVERIFY2(black > 200, qPrintable(QString::number(black)));
}

}  // namespace quira

int RunPreviewTests(int argc, char** argv) {
  // The tests use widgets, so the caller must have a QApplication before this runs. The result is
  // the number of failed tests, 0 when all pass.
  quira::PreviewTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "preview_test.moc"
