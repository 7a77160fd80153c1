#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <system_error>

#include "base/system/os_failure.h"

namespace sf9::base {
namespace {

// Windows' own errors find the sentences of the errno values that mean the
// same, whether thrown by the file-system library or carried by a refused lock.
TEST(OsFailureWindows, WindowsErrorsFindTheirSentences) {
  const struct {
    DWORD error;
    const char* words;
  } cases[] = {
      {ERROR_DISK_FULL, "The disk is full."},
      {ERROR_HANDLE_DISK_FULL, "The disk is full."},
      {ERROR_ACCESS_DENIED, "(no permission)"},
      {ERROR_WRITE_PROTECT, "it is read-only"},
      {ERROR_PATH_NOT_FOUND, "is not there any more"},
      {ERROR_SHARING_VIOLATION, "Another program is using the file"},
  };
  for (const auto& c : cases) {
    const auto sentence = os_failure_sentence(std::error_code(static_cast<int>(c.error), std::system_category()));
    ASSERT_TRUE(sentence) << c.error;
    EXPECT_NE(sentence->find(c.words), std::string::npos) << *sentence;
  }
}

}  // namespace
}  // namespace sf9::base
