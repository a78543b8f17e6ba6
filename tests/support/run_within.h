// Runs what could hang with a deadline, so that a regression of that kind
// fails within seconds, naming what hung, instead of holding the test run
// until its time limit.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace velmora::testing {

// Runs `work` and gives back the text it returned, or nothing when it has
// not finished within `limit`. On POSIX systems it runs in a child process,
// which is then killed; `work` describes its result in the text, since
// what it checks in the child is lost. Elsewhere it runs on a thread of its
// own, which cannot be stopped: the process then says that `what` hung and
// ends with exit code 1, so that nothing the thread works on is destroyed
// under it.
std::optional<std::string> RunWithin(std::chrono::seconds limit, const std::string& what,
                                     const std::function<std::string()>& work);

}  // namespace velmora::testing
