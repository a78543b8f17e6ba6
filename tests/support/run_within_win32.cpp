#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "run_within.h"

namespace velmora::testing {

std::optional<std::string> RunWithin(std::chrono::seconds limit, const std::string& what,
                                     const std::function<std::string()>& work) {
  std::packaged_task<std::string()> task(work);
  std::future<std::string> text = task.get_future();
  std::thread runner(std::move(task));
  if (text.wait_for(limit) == std::future_status::ready) {
    runner.join();
    return text.get();
  }
  std::fprintf(stderr, "%s did not finish within %lld s: ending the tests here\n", what.c_str(),
               static_cast<long long>(limit.count()));
  std::fflush(stderr);
  std::fflush(stdout);
  std::_Exit(1);
}

}  // namespace velmora::testing
