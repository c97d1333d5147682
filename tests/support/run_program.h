#pragma once

#include <map>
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
};

// Runs program with args and waits for it to end, collecting what it wrote.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

// The quira10 executable of this build.
const std::string& QuiraBinary();

}  // namespace quira::testing
