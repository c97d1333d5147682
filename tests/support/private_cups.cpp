/*
 * Runs a throwaway cupsd inside a temporary folder and drives it with the CUPS command line tools.
 * Start writes the configuration, points CUPS_SERVER at the new socket, spawns the daemon, polls
 * until the socket accepts connections and only then adds the default queue. A step that fails
 * ends in Fail, which stores the reason with the logs and stops the daemon. JobAttributes takes no
 * scheduler object: it asks the server that libcups finds, so it depends on the CUPS_SERVER that
 * Start sets.
 */
#include "support/private_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace quira::testing {
namespace {

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// Resolves the tool to a full path, because RunProgram starts it with execv, which does not search
// PATH.
std::string Tool(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    std::string path = folder + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  // A bare name is tried in the working directory only, so a tool that is not installed shows up
  // as exit status 127.
  return name;
}

// True once something listens on the socket. A successful connect is enough; no request is sent.
bool Answers(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies one byte less than the array holds, so the zero from the initialisation still ends the
  // path.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Returns the child's pid, or -1 when fork fails. The child never returns: it becomes the program,
// or exits with 127 when execv fails.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int null = ::open("/dev/null", O_RDONLY);
  if (log >= 0) {
    ::dup2(log, 1);
    ::dup2(log, 2);
  }
  if (null >= 0) ::dup2(null, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

}  // namespace

// Copies the installed PPD line by line, dropping or rewriting lines on the way. With default
// changes only blank lines are lost.
std::string CupsPdfPpd(const PpdChanges& changes) {
  std::istringstream in(ReadFile(kCupsPdfPpd));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (const std::string keyword : {"*PageSize ", "*PageRegion ", "*ImageableArea ", "*PaperDimension "}) {
      if (changes.papers.empty() || !line.starts_with(keyword)) continue;
      // The paper's name runs from the keyword to the first slash or colon: in "*PageSize A4/A4:
      // ..." the keyword takes 10 characters and the slash is at 12, which leaves the two
      // characters "A4".
      const std::string paper = line.substr(keyword.size(), line.find_first_of("/:", keyword.size()) - keyword.size());
      // An emptied line matches none of the later keywords and is left out at the end of the loop.
      if (changes.papers.count(paper) == 0) line.clear();
    }
    for (const std::string keyword : {"*DefaultPageSize:", "*DefaultPageRegion:"}) {
      if (changes.unknownDefault && line.starts_with(keyword)) line = keyword + " Unknown";
    }
    // The Duplex group goes in before this line is copied, so it is closed before the PageSize
    // group opens and the two do not nest.
    if (changes.duplex && line.starts_with("*OpenUI *PageSize")) {
      out +=
          "*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n*DefaultDuplex: None\n"
          "*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
          "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
          "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n*CloseUI: *Duplex\n";
    }
    if (!line.empty()) out += line + "\n";
  }
  return out;
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// Stops the scheduler first, then puts CUPS_SERVER back. A variable that was unset is unset again
// rather than left empty.
PrivateCups::~PrivateCups() {
  Stop();
  if (!serverSet_) return;
  if (previousServer_) {
    ::setenv("CUPS_SERVER", previousServer_->c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
}

// Returns false so that callers can return its result directly. Since AddQueue also fails through
// here, a queue that cannot be added ends the whole scheduler.
bool PrivateCups::Fail(std::string why) {
  error_ = std::move(why);
  const std::string log = ErrorLog();
  if (!log.empty()) error_ += "\nerror_log:\n" + log;
  Stop();
  return false;
}

bool PrivateCups::Start(const std::string& queue) {
  queue_ = queue;
  // These checks come before the folder exists, so ErrorLog adds nothing to their messages.
  if (::geteuid() != 0) return Fail("a private cupsd needs root to run its filters and backends");
  if (::access(kCupsd, X_OK) != 0) return Fail(std::string(kCupsd) + " is not installed");
  if (::access(kCupsPdfPpd, R_OK) != 0) return Fail(std::string(kCupsPdfPpd) + " is missing (printer-driver-cups-pdf)");

  dir_ = std::make_unique<TempDir>();
  const std::string& root = dir_->path();
  // Filters run as lp: they must reach the temporary folder through the root folder.
  ::chmod(root.c_str(), 0755);
  // The umask can take bits from mkdir's mode, so tmp gets its world-writable, sticky mode from a
  // separate chmod.
  for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) ::mkdir((root + "/" + sub).c_str(), 0755);
  ::chmod((root + "/tmp").c_str(), 01777);
  socket_ = root + "/cups.sock";

  // The scheduler listens on the Unix socket alone, and its policy names no required user, so
  // lpadmin needs no password.
  const std::string cupsd = "Listen " + socket_ +
                            "\n"
                            "LogLevel warn\n"
                            "Browsing No\n"
                            "WebInterface No\n"
                            "DefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  // Everything the scheduler writes goes below root, while ServerBin and DataDir stay the
  // system's, for the installed filters, backends and data.
  const std::string files = "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root +
                            "/cache\nStateDir " + root + "/state\nTempDir " + root +
                            "/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nAccessLog " + root +
                            "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root + "/log/page_log\n";
  if (!WriteText(root + "/cupsd.conf", cupsd) || !WriteText(root + "/cups-files.conf", files)) {
    return Fail("cannot write the scheduler's configuration");
  }

  // Saved on the first Start only; a second one would otherwise take this object's own socket for
  // the value to restore.
  if (!serverSet_) {
    if (const char* previous = std::getenv("CUPS_SERVER")) previousServer_ = previous;
    serverSet_ = true;
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);

  // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and can be signalled
  // and waited for.
  pid_ = Spawn({kCupsd, "-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"}, root + "/log/cupsd.out");
  if (pid_ < 0) return Fail("fork failed");
  if (!WaitUntilAnswering()) return Fail("cupsd did not answer on " + socket_);

  // AddQueue has already gone through Fail, so error() holds the reason.
  if (!AddQueue(queue_)) return false;
  const ProgramResult made = Run("lpadmin", {"-d", queue_});
  if (made.exitStatus != 0) return Fail("lpadmin -d failed: " + made.err);
  return true;
}

bool PrivateCups::AddQueue(const std::string& name) {
  // After -p, -E enables the queue and lets it accept jobs; before -p lpadmin would read it as a
  // demand for encryption. The abort-job policy drops a failed job and keeps the queue running.
  const ProgramResult added =
      Run("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-P", kCupsPdfPpd, "-o", "printer-error-policy=abort-job"});
  if (added.exitStatus != 0) return Fail("lpadmin -p " + name + " failed: " + added.err);
  return true;
}

bool PrivateCups::AddQueue(const std::string& name, const PpdChanges& changes) {
  if (!dir_) return Fail("the scheduler has not started");
  // The changed PPD is written to the scheduler's temporary folder under the queue's name, so
  // queues with different names keep separate PPDs.
  const std::string ppd = dir_->Write(name + "-changed.ppd", CupsPdfPpd(changes));
  const ProgramResult added = Run("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-P", ppd});
  if (added.exitStatus != 0) return Fail("lpadmin -p " + name + " failed: " + added.err);
  return true;
}

bool PrivateCups::WaitUntilAnswering() {
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // A cupsd that exits early, for instance over its configuration, ends the wait at once instead
    // of after 15 seconds. It has been reaped here, so pid_ is cleared to keep Stop from
    // signalling that number.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (Answers(socket_)) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

// Does nothing when no scheduler runs, so it may be called repeatedly. SIGTERM gets 10 seconds to
// work, then SIGKILL follows. The folder and its logs remain.
void PrivateCups::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  int status = 0;
  // waitpid gives 0 while the child still runs; its pid or an error ends the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  pid_ = -1;
}

// Adds cupsd.out, which holds what the daemon printed to its standard output and error, to its own
// error log.
std::string PrivateCups::ErrorLog() const {
  if (!dir_) return {};
  return ReadFile(dir_->path() + "/log/error_log") + ReadFile(dir_->path() + "/log/cupsd.out");
}

ProgramResult PrivateCups::Run(const std::string& tool, const std::vector<std::string>& args) const {
  RunOptions options;
  // Names this object's socket explicitly, so the tool reaches this scheduler even if CUPS_SERVER
  // has since been pointed at another.
  options.env["CUPS_SERVER"] = socket_;
  return RunProgram(Tool(tool), args, options);
}

std::string PrivateCups::CupsPdfFolder() {
  // Takes the home folder from the user database, not from HOME, which a test may have changed.
  const passwd* user = ::getpwuid(::getuid());
  const std::string home = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/root";
  return home + "/PDF";
}

// The attributes of the job numbered id as the private scheduler keeps them, each value as IPP writes it;
// none when the scheduler does not answer.
std::map<std::string, std::string> JobAttributes(int id) {
  std::map<std::string, std::string> found;
  // Gives up connecting after 3000 milliseconds.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
  if (http == nullptr) return found;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request, so only the response is deleted below. Without a response the
  // loop has nothing to visit and the map stays empty.
  ipp_t* response = cupsDoRequest(http, request, "/");
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
    // The response also carries operation attributes, and separators without a name; only named
    // job attributes are kept.
    if (ippGetGroupTag(a) != IPP_TAG_JOB || ippGetName(a) == nullptr) continue;
    // A value longer than 1023 bytes is cut to fit.
    char value[1024];
    ippAttributeString(a, value, sizeof value);
    found[ippGetName(a)] = value;
  }
  ippDelete(response);
  httpClose(http);
  return found;
}

}  // namespace quira::testing
