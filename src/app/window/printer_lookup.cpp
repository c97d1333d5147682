#include "app/window/printer_lookup.h"

#include <QPointer>
#include <utility>

#include "platform/text_encoding.h"
#include "printers/pdf/pdf_driver.h"

namespace quira {

PrinterLookup::PrinterLookup(const platform::Platform& platform, PrinterList printers)
    : platform_(platform), printers_(std::move(printers)), worker_(std::make_unique<QObject>()) {
  thread_.setObjectName(QStringLiteral("printer lookup"));
  worker_->moveToThread(&thread_);
  thread_.start();
}

PrinterLookup::~PrinterLookup() {
  thread_.quit();
  thread_.wait();
}

void PrinterLookup::Ask(QObject* asker, std::function<std::function<void()>()> work) {
  // The asker is looked at only on its own thread, where it may go at any time.
  QPointer<QObject> guard(asker);
  QObject* home = &home_;
  QMetaObject::invokeMethod(
      worker_.get(),
      [home, guard, work = std::move(work)] {
        std::function<void()> answer = work();
        // The lookup waits for this call to end before its home goes.
        QMetaObject::invokeMethod(
            home,
            [guard, answer = std::move(answer)] {
              if (!guard.isNull()) answer();
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void PrinterLookup::FindPrinters(QObject* asker, std::function<void(std::vector<platform::PrinterName>)> answer) {
  Ask(asker, [printers = printers_, answer = std::move(answer)]() -> std::function<void()> {
    std::vector<platform::PrinterName> found = printers ? printers() : std::vector<platform::PrinterName>{};
    return [answer, found = std::move(found)] { answer(found); };
  });
}

void PrinterLookup::FindOffer(const platform::PrinterName& printer, std::string jobName, QObject* asker,
                              std::function<void(Offer)> answer) {
  platform::PrinterDriver* driver = platform_.FindDriver(printer.driver);
  Ask(asker, [driver, printer, jobName = std::move(jobName), answer = std::move(answer)]() -> std::function<void()> {
    Offer offer;
    if (driver != nullptr) {
      offer.capabilities = driver->capabilities(printer.device, printer.port);
      // The PDF printer writes into the folder of its setup, which the job names its file in.
      if (offer.capabilities.outputFile && platform::EqualsIgnoringCase(printer.driver, "PDF")) {
        const std::optional<platform::PrinterMode> mode = driver->currentMode(printer.device, printer.port);
        offer.file = platform::PdfJobFile(mode ? mode->folder : printer.port, jobName);
      }
    }
    return [answer, offer = std::move(offer)] { answer(offer); };
  });
}

}  // namespace quira
