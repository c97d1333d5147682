#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quira::testing {

struct ProgramResult {
  int exitStatus = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

struct RunOptions {
  std::map<std::string, std::string> env;  // set on top of this process's environment
  std::vector<std::string> unsetEnv;
  std::string workingDirectory;
  std::string input;  // written to the program's standard input
  // Standard input is /dev/null, as a desktop's launcher gives it, in place of a pipe holding input.
  bool noInput = false;
  // The user (and group of the same number) that the program runs as; only root may choose another.
  std::optional<uid_t> user;
};

// A program started and not yet waited for.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void Signal(int signal) const;
  int pid() const { return pid_; }
  // Waits for the program to end, collecting what it wrote.
  ProgramResult Wait();

 private:
  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Runs program with args and waits for it to end, collecting what it wrote.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

// The lines of a program's output, without their line feeds.
std::vector<std::string> SplitLines(const std::string& text);

// The quira10 executable of this build.
const std::string& QuiraBinary();

}  // namespace quira::testing
