#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "base/system/os_failure.h"

namespace sf9::base {
namespace {

// The system's own errors are errno values here: the same sentences.
TEST(OsFailurePosix, TheSystemsErrorsAreErrnoValues) {
  for (const int value : {ENOSPC, EDQUOT, EACCES, EROFS, ENOENT, EIO}) {
    const auto sentence = os_failure_sentence(std::error_code(value, std::system_category()));
    ASSERT_TRUE(sentence) << value;
    EXPECT_EQ(sentence, os_failure_sentence(std::error_code(value, std::generic_category()))) << value;
  }
  // A quota is a full disk to the teacher.
  EXPECT_EQ(os_failure_sentence(std::error_code(EDQUOT, std::generic_category()))->rfind("The disk is full.", 0), 0u);
}

}  // namespace
}  // namespace sf9::base
