#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/platform.h"

namespace quira {

// What the print dialog asks of the printing system, answered on a thread of its own, so that a print
// server that is slow or does not answer never holds up the window: the printers to choose from, and what
// one of them can do for a job. The questions are answered one after another in the order asked; each
// answer comes on the thread that made the lookup, from its event loop, and only while the object that
// asked for it lives.
class PrinterLookup {
 public:
  using PrinterList = std::function<std::vector<platform::PrinterName>()>;
  // What a printer can do for a job, and for a printer that writes files the file that the job would
  // write when it names none; none when the printer does not say.
  struct Offer {
    platform::JobCapabilities capabilities;
    std::optional<std::string> file;
  };

  // printers gives the printers that can be chosen (it may ask a print server); the drivers that say what
  // a printer can do are platform's, which outlives the lookup.
  PrinterLookup(const platform::Platform& platform, PrinterList printers);
  // Waits for the question being answered, if any; the others are dropped.
  ~PrinterLookup();
  PrinterLookup(const PrinterLookup&) = delete;
  PrinterLookup& operator=(const PrinterLookup&) = delete;

  void FindPrinters(QObject* asker, std::function<void(std::vector<platform::PrinterName>)> answer);
  // What printer offers a job named jobName.
  void FindOffer(const platform::PrinterName& printer, std::string jobName, QObject* asker,
                 std::function<void(Offer)> answer);

 private:
  // Runs work on the lookup's thread, and then its answer on this one unless asker has gone meanwhile.
  void Ask(QObject* asker, std::function<std::function<void()>()> work);

  const platform::Platform& platform_;
  PrinterList printers_;
  QObject home_;
  QThread thread_;
  std::unique_ptr<QObject> worker_;
};

}  // namespace quira
