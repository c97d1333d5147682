#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/session.h"
#include "support/fake_driver.h"

namespace quira::testing {

// A printer entry that stands in for the profile's, so that no test reads the user's profile.
inline PrinterInfo::EntrySource Entry(std::string entry) {
  return [entry = std::move(entry)] { return entry; };
}

// A printer that no driver serves: the session starts with its printer unreachable, and says nothing.
inline constexpr const char* kNoPrinter = "Test,NONE,none";

// A session on a platform of fakes (every message kept, the fake driver under "FAKE"): its printer the one
// of printerEntry, tested as the program tests it at its start, once setUp has given the platform what
// else the test wants (its own drivers, presenter or fonts).
struct SessionFixture : FakePlatform {
  explicit SessionFixture(std::string printerEntry = kNoPrinter,
                          const std::function<void(platform::Platform&)>& setUp = {})
      : session(Prepared(platform, setUp), Entry(std::move(printerEntry))) {}

  Session session;

 private:
  static platform::Platform& Prepared(platform::Platform& platform,
                                      const std::function<void(platform::Platform&)>& setUp) {
    if (setUp) setUp(platform);
    return platform;
  }
};

}  // namespace quira::testing
