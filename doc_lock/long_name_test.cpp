// A document's name may be as long as a folder takes with ".lock" after it;
// the lock is still written, whole, and nothing else is left beside it: the
// lock's temporary file has a short name of its own, whatever the document's.
#include <algorithm>
#include <string>
#include <vector>

#include "doc_lock/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

using LongNameTest = LockTest;

TEST_F(LongNameTest, ADocumentWithTheLongestNameGetsItsLock) {
  for (const std::size_t length : {240u, 245u, 250u}) {
    const std::string name = std::string(length - 5, 'n') + ".psf9";
    const std::string d = doc(name);
    const LockResult result = acquire(d);
    EXPECT_EQ(status_text(result.status), "ok") << length << ": " << result.message.value_or("");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{name + ".lock"}) << length;
    EXPECT_NE(bytes_of(lock_of(d)).find("\"pid\": "), std::string::npos) << length;
    release(d);
    EXPECT_FALSE(fs::exists(lock_of(d))) << length;
  }
}

}  // namespace
}  // namespace sf9::doc_lock::testing
