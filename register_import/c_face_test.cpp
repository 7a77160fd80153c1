// The register import's C face: the answer as JSON text, the teacher's
// refusals told apart from other failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/system/c_face.h"
#include "register_import/register_import.h"

namespace sf9::register_import {
namespace {

// One call's status code and its out text, copied so the buffer can be freed at once.
struct FaceAnswer {
  int status;
  std::string text;
};

using ReadEntry = int (*)(const char*, std::size_t, char**, std::size_t*);

// Passes the path's exact bytes and length, so a path holding a NUL reaches the entry whole; the
// answer is copied as len bytes, then released through the face's own free.
FaceAnswer face_read(const std::string& path, ReadEntry entry = sf9_register_import_read) {
  char* out = nullptr;
  std::size_t len = 0;
  const int status = entry(path.data(), path.size(), &out, &len);
  FaceAnswer answer{status, std::string(out, len)};
  sf9_register_import_free(out);
  return answer;
}

TEST(RegisterCFace, AnswersTheRegisterOrTheRefusal) {
  const std::string data = SF9_TEST_DATA;
  const FaceAnswer read_ok = face_read(data + "/sf1.xlsx");
  EXPECT_EQ(read_ok.status, SF9_FACE_OK);
  // The face's text must parse to the very JSON that read() gives directly.
  EXPECT_EQ(nlohmann::ordered_json::parse(read_ok.text), read(data + "/sf1.xlsx"));
  const FaceAnswer noted = face_read(data + "/sf1.xlsx", sf9_register_import_read_noted);
  EXPECT_EQ(noted.status, SF9_FACE_OK);
  const RegisterReading reading = read_noted(data + "/sf1.xlsx");
  // Compared as text: the plain answer's dump, then the notes, in that key order, so the noted
  // entry must dump the answer exactly as the plain entry does.
  EXPECT_EQ(noted.text, R"({"answer":)" + read_ok.text + R"(,"notes":)" + reading.notes.dump() + "}");

  struct Case {
    std::string path;
    std::string sentence;
  };
  // Each refusal must come back as SF9_FACE_REFUSED with the teacher's sentence itself as the
  // text, not wrapped in JSON.
  const std::vector<Case> refusals = {
      {data + "/make_fixtures.py", "That is not a spreadsheet. Choose the .xls, .xlsx or .xlsm register that LIS gave you."},
      {data + "/missing.xlsx", "That file could not be opened as a spreadsheet: No such file"},
      // The whole path counts: cut at the NUL it would name a real register.
      {data + "/sf1.xlsx" + std::string(1, '\0') + ".xlsx", "That file could not be opened as a spreadsheet: No such file"},
  };
  for (const Case& c : refusals) {
    // Both read entries must refuse each path in the same words.
    for (const ReadEntry entry : {ReadEntry{sf9_register_import_read}, ReadEntry{sf9_register_import_read_noted}}) {
      const FaceAnswer a = face_read(c.path, entry);
      EXPECT_EQ(a.status, SF9_FACE_REFUSED) << c.path;
      EXPECT_EQ(a.text, c.sentence);
    }
  }
  EXPECT_EQ(sf9_register_import_face_version(), SF9_FACE_VERSION);
}

}  // namespace
}  // namespace sf9::register_import
