#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <utility>

#include "app/preview/preview_pages.h"
#include "print/text_renderer.h"

namespace quira {

class PreviewView;

// File > Print Preview: the pages of the current document as the selected row prints them, drawn by the
// print job's own renderer at the screen's resolution, a page when it is shown. It follows the main
// window: whatever changes what a job would print draws the preview again, on the page it showed where
// that page is still there. Print prints as the main window's Print button does.
class PreviewWindow final : public QWidget {
  Q_OBJECT

 public:
  enum class Zoom { WholePage, PageWidth, Factor };

  // inputs gives what a job started now would print.
  explicit PreviewWindow(std::function<PrintInputs()> inputs, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // Takes what a job would print now and shows it, on the same page where it can. While the window is
  // hidden it only notes that it must: its next show does it.
  void Follow();

  // The first page shown, counted from 1 (1 also with no pages), the pages and how many show side by side.
  int page() const { return page_; }
  int pageCount() const;
  int pagesShown() const { return shown_; }
  Zoom zoom() const { return zoom_; }
  // The size of the page on the screen against its real size: 1 is 100 %.
  double zoomFactor() const;
  // How many page drawings have been made, for a check that pages are drawn only when shown.
  int pagesDrawn() const { return drawn_; }
  // Whether a page shown is still being drawn.
  bool drawing() const { return !pending_.empty(); }

  QWidget* view() const;
  QScrollArea* scrollArea() const { return scroll_; }
  QLabel* pageLabel() const { return pageLabel_; }
  QLabel* layoutLabel() const { return layoutLabel_; }
  QPushButton* printButton() const { return printButton_; }

  // Shows page (kept within the document's pages).
  void ShowPage(int page);
  void SetZoom(Zoom zoom, double factor = 1);

 signals:
  // Print: the selected row, as the main window's Print button prints it.
  void printRequested();
  // Ctrl+P: the print dialog, as File > Print... opens it in the main window.
  void printDialogRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PreviewView;

  void Rebuild();
  // Works out the page's size on the screen and how many pages show, and sizes the view.
  void LayOutPages();
  void UpdateTexts();
  void Step(int pages);
  void ZoomBy(double factor);
  // The image of page at dpi (in the screen's device pixels), from the few kept; a null one while it is
  // being drawn, off the window's thread, which updates the view when it is done. The part area of it
  // alone, drawn now, for a page too large to keep.
  QImage PageImage(int page, double dpi, const QRect& area);
  void PageDrawn(std::uint64_t generation, int page, double dpi, QImage image);
  double OneHundredPercentDpi() const;

  std::function<PrintInputs()> inputs_;
  // Shared with the drawings under way, which may outlast a rebuild.
  std::shared_ptr<const PreviewPages> pages_;
  // Counts the rebuilds, so that a drawing of pages gone is dropped.
  std::uint64_t generation_ = 0;
  std::set<std::pair<int, double>> pending_;
  bool stale_ = true;
  int page_ = 1;
  int shown_ = 1;
  Zoom zoom_ = Zoom::WholePage;
  double factor_ = 1;
  // The pages' resolution on the screen, in logical pixels.
  double dpi_ = 96;
  int drawn_ = 0;
  int wheelSteps_ = 0;

  struct Kept {
    int page;
    double dpi;
    QImage image;
  };
  std::list<Kept> kept_;

  QScrollArea* scroll_ = nullptr;
  PreviewView* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* layoutLabel_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QPushButton* previousButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QPushButton* wholePageButton_ = nullptr;
  QPushButton* pageWidthButton_ = nullptr;
  QPushButton* actualSizeButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  // Last, so that it goes first: the drawings under way end before anything that they report to.
  QThreadPool drawers_;
};

}  // namespace quira
