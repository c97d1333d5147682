#include "app/cli/command_line.h"

#include <QGuiApplication>
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/console_job.h"
#include "app/cli/listing.h"
#include "app/cli/messages.h"
#include "app/cli/preview_page.h"
#include "app/cli/printer_options.h"
#include "app/session.h"
#include "platform/fonts.h"
#include "platform/qt/face_choice.h"
#include "platform/qt/face_list.h"
#include "platform/text_encoding.h"
#include "version.h"

namespace quira {
namespace {

// Qt's own notes (a runtime folder it defaults, fonts it falls back on) are no errors of the user's: only
// what stops Qt goes to standard error, so that standard error holds the program's messages alone.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "quira10: %s\n", text.constData());
  }
}

// The command line never shows a window, so it needs no display: fonts and PDF pages work offscreen.
std::unique_ptr<QGuiApplication> StartGui() {
  qInstallMessageHandler(QtMessages);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "quira10";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  // The toolkit takes the user's locale for everything; the command line speaks English in every locale,
  // so that a message and the system's reason in it are in one language and read the same by scripts.
  std::setlocale(LC_MESSAGES, "C");
  return app;
}

}  // namespace

std::string FontChoiceProblem(Options& options) {
  // Listing the faces asks every face of the system: once, and only when a face is named.
  const std::vector<std::string> offered =
      options.bodyFont.face || options.titleFont.face ? platform::OfferedFaces() : std::vector<std::string>{};
  std::string problem = platform::FaceChoiceProblem(offered, "--body-font", options.bodyFont.face, "--body-style",
                                                    options.bodyFont.style, kBodyFace);
  if (problem.empty()) {
    problem = platform::FaceChoiceProblem(offered, "--title-font", options.titleFont.face, "--title-style",
                                          options.titleFont.style, kTitleFace);
  }
  return problem;
}

KeptLoad LoadKeptSettings(const platform::Platform& platform) {
  KeptLoad load = LoadKept(platform);
  std::optional<std::vector<std::string>> offered;
  for (FaceChoice* choice : {&load.kept.titleFont, &load.kept.bodyFont}) {
    if (!choice->face) continue;
    // Listing the faces asks every face of the system: once, and only when a face is kept.
    if (!offered) offered = platform::OfferedFaces();
    const auto it = std::find_if(offered->begin(), offered->end(), [&](const std::string& face) {
      return platform::EqualsIgnoringCase(face, *choice->face);
    });
    if (it == offered->end()) {
      *choice = {};
      continue;
    }
    choice->face = *it;
    if (!choice->style) continue;
    const std::optional<platform::FaceStyle> style = platform::StyleNamed(*choice->style);
    if (!style) continue;
    const std::vector<platform::FaceStyle> styles = platform::StylesOf(*it);
    const platform::FaceStyle wanted = *style;
    if (std::find(styles.begin(), styles.end(), wanted) == styles.end()) choice->style.reset();
  }
  return load;
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, bool canShowWindow, std::ostream& err,
                                        bool inputIsText) {
  try {
    return ParseOptions(args, canShowWindow, inputIsText);
  } catch (const UsageError& error) {
    // The message quotes what was typed, which may hold what a terminal acts on: Refuse writes it visibly.
    cli::Refuse(err, error.what());
    return std::nullopt;
  }
}

int EndAsSignalled(int status) {
  if (status <= 128 || status >= 128 + NSIG) return status;
  std::fflush(nullptr);
  const int signal = status - 128;
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  return status;
}

int RunCommandLine(platform::Platform& platform, Options options, std::ostream& out, std::ostream& err) {
  switch (options.mode) {
    case Mode::Help:
      out << kUsage;
      return 0;
    case Mode::Version:
      out << "quira10 (Quira 10) " << QUIRA_VERSION << "\n"
          << "Copyright (C) 2027 The Quira 10 developers.\n"
          << "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
          << "This is free software: you are free to change and redistribute it.\n"
          << "There is NO WARRANTY, to the extent permitted by law.\n";
      return 0;
    case Mode::Fonts: {
      const std::unique_ptr<QGuiApplication> app = StartGui();
      for (const std::string& face : platform::OfferedFaces()) out << face << '\n';
      return 0;
    }
    case Mode::List:
    case Mode::Print:
    case Mode::PreviewPng: {
      cli::CountingPresenter presenter(err);
      const platform::PresenterFor counted(platform, presenter);
      const std::unique_ptr<QGuiApplication> app = StartGui();
      const KeptLoad kept = LoadKeptSettings(platform);
      if (!kept.failure.empty()) {
        err << "quira10: the settings file " << platform::VisibleText(platform.settings->path()) << " cannot be read ("
            << platform::VisibleText(kept.failure) << "); it is ignored\n";
      }
      for (const platform::UnreadableLine& line : kept.unreadable) {
        err << "quira10: the settings file " << platform::VisibleText(platform.settings->path())
            << " cannot be read at line " << line.number << " (" << platform::VisibleText(line.why)
            << "); the line is ignored\n";
      }
      options = WithKept(std::move(options), kept.kept);
      if (const std::string problem = FontChoiceProblem(options); !problem.empty()) {
        err << "quira10: " << platform::VisibleText(problem) << '\n';
        return 2;
      }
      const Options withPrinter = cli::WithPrinterOfOptions(options);
      if (options.mode == Mode::PreviewPng) return cli::WritePreview(platform, withPrinter, kept.kept, err, presenter);
      return options.mode == Mode::List ? cli::List(platform, withPrinter, kept.kept, out, err, presenter)
                                        : cli::PrintFromConsole(platform, withPrinter, kept.kept, out, err, presenter);
    }
    case Mode::Window:
      break;
  }
  return 2;
}

}  // namespace quira
