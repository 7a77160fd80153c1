/*
 * Checks that os_failure_sentence turns each listed error condition into a sentence holding the
 * expected words and never the system's own message. It also checks that teacher_text gives that
 * same sentence when the code arrives inside a thrown std::system_error or filesystem_error. An
 * empty code, or a condition outside the table, gives no sentence. The second test checks that an
 * unmapped system error reads as one fixed sentence, while other exceptions keep their what()
 * text.
 */
#include "base/system/os_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sf9::base {
namespace {

// A few words that only the expected sentence holds.
struct Case {
  std::errc condition;
  const char* words;
};

// Two conditions, permission_denied and operation_not_permitted, expect the same phrase, so both
// must map to sentences that hold it.
const Case CASES[] = {
    {std::errc::no_space_on_device, "The disk is full."},
    {std::errc::permission_denied, "(no permission)"},
    {std::errc::operation_not_permitted, "(no permission)"},
    {std::errc::read_only_file_system, "it is read-only"},
    {std::errc::no_such_file_or_directory, "is not there any more"},
    {std::errc::not_a_directory, "A file stands where a folder"},
    {std::errc::is_a_directory, "belongs to a folder, not a file"},
    {std::errc::io_error, "could not be read or written"},
    {std::errc::filename_too_long, "too long"},
    {std::errc::too_many_files_open, "Too many files are open"},
    {std::errc::device_or_resource_busy, "Another program is using the file"},
    {std::errc::file_too_large, "too large for that disk"},
    {std::errc::timed_out, "The connection timed out."},
    {std::errc::connection_refused, "could not be reached"},
};

TEST(OsFailure, EachConditionHasItsSentence) {
  for (const Case& c : CASES) {
    const std::error_code code = std::make_error_code(c.condition);
    const auto sentence = os_failure_sentence(code);
    // ASSERT ends the test at the first condition without a sentence, since the lines below
    // dereference it.
    ASSERT_TRUE(sentence) << code.message();
    EXPECT_NE(sentence->find(c.words), std::string::npos) << *sentence;
    // The system's own words stay out of what the teacher reads.
    EXPECT_EQ(sentence->find(code.message()), std::string::npos) << *sentence;
    // Found the same through a thrown failure.
    EXPECT_EQ(teacher_text(std::system_error(code, "cannot write '/x/7-Rizal.psf9.part'")), *sentence);
    // The path and message given to the exception do not appear in the result: only the code
    // chooses the text.
    EXPECT_EQ(teacher_text(std::filesystem::filesystem_error("cannot create", "/x", code)), *sentence);
  }
  // A default error_code (value 0) means no failure and so has no sentence.
  EXPECT_FALSE(os_failure_sentence(std::error_code()));
  EXPECT_FALSE(os_failure_sentence(std::make_error_code(std::errc::argument_out_of_domain)));
}

TEST(OsFailure, OtherFailuresKeepTheirOwnText) {
  // A failure of the system the table does not know still reads as a sentence.
  EXPECT_EQ(teacher_text(std::system_error(std::make_error_code(std::errc::argument_out_of_domain), "x")),
            "The computer could not read or write the file. Try again; if it happens again, choose another place.");
  // Exceptions that carry no error code pass their what() text through unchanged, lowercase start
  // included.
  EXPECT_EQ(teacher_text(std::runtime_error("That file is empty.")), "That file is empty.");
  EXPECT_EQ(teacher_text(std::invalid_argument("the document must be a text, not number")),
            "the document must be a text, not number");
}

}  // namespace
}  // namespace sf9::base
