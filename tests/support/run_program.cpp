/*
 * Starts a program with fork and execv, its standard streams joined to pipes, and gathers what it
 * prints. The constructor launches it and hands over the input; Wait reads both outputs to their
 * end and then reaps the process. RunProgram does both in one call. A child that cannot get as far
 * as the program reports it by exit status: 125 for the user, 126 for the working directory, 127
 * for execv.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace quira::testing {
namespace {

// Makes a single read, after poll has reported the descriptor. End of file or an error clears
// open; an interrupted read leaves it set for another round.
void Drain(int fd, std::string& into, bool& open) {
  char buffer[8192];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    open = false;
  }
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const RunOptions& options) {
  int outPipe[2], errPipe[2], inPipe[2];
  // O_CLOEXEC closes the child's original pipe ends at execv, while the dup2 copies on 0, 1 and 2
  // survive. Otherwise the program would hold the write end of its own input and never see it end.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(inPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = options.noInput ? ::open("/dev/null", O_RDONLY) : -1;
    ::dup2(null >= 0 ? null : inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    // Unsetting comes first, so a name in both lists ends up set.
    for (const std::string& name : options.unsetEnv) ::unsetenv(name.c_str());
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) ::_exit(126);
    // Groups go before the user, because after setuid the process no longer has the right to
    // change them.
    if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(*options.user)) != 0 ||
                         ::setuid(*options.user) != 0)) {
      ::_exit(125);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent then closes the child's ends of the pipes; if it kept the write ends, Wait would
  // never reach end of file.
  pid_ = pid;
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (!options.input.empty()) {
    const ssize_t ignored = ::write(inPipe[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  ::close(inPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
}

// A program that was not waited for is killed and reaped; after Wait pid_ is -1 and nothing
// happens.
RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

void RunningProgram::Signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

ProgramResult RunningProgram::Wait() {
  ProgramResult result;
  bool outOpen = out_ >= 0, errOpen = err_ >= 0;
  while (outOpen || errOpen) {
    // poll skips negative descriptors, so a finished stream is masked with -1. Watching both
    // together keeps the program from blocking on a full pipe while the other one is read.
    pollfd fds[2] = {{outOpen ? out_ : -1, POLLIN, 0}, {errOpen ? err_ : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // POLLHUP counts too, since the end of a pipe may be reported without POLLIN.
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) Drain(out_, result.out, outOpen);
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) Drain(err_, result.err, errOpen);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
  out_ = err_ = -1;
  int status = 0;
  while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Cleared so that Signal and the destructor cannot hit a process that later gets the same
  // number.
  pid_ = -1;
  // A program ended by SIGKILL, signal 9, gives 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  return RunningProgram(program, args, options).Wait();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Empty lines are kept, but a final line feed adds none: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string& QuiraBinary() {
  static const std::string path = QUIRA10_BINARY;
  return path;
}

}  // namespace quira::testing
