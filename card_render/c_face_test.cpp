// The renderer's C face answers what the C++ entries answer, and a payload
// that is not JSON as a failure with its text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/system/c_face.h"
#include "base/json/json_value.h"
#include "card_render/card_render.h"

namespace sf9::card_render {
namespace {

// A face call's status and its text; the defaulted == compares both.
struct FaceAnswer {
  int status;
  std::string text;
  bool operator==(const FaceAnswer&) const = default;
};

// Passes `in`'s bytes to a face function and copies `len` bytes of its answer. The answer is then
// released with the library's own free function, as a caller of the face must do.
template <typename Fn>
FaceAnswer face(Fn fn, const std::string& in) {
  char* out = nullptr;
  std::size_t len = 0;
  const int status = fn(in.data(), in.size(), &out, &len);
  FaceAnswer answer{status, std::string(out, len)};
  sf9_card_render_free(out);
  return answer;
}

// Each face entry must answer exactly what the C++ call answers for the same payload, read from
// the k10 test file.
TEST(RendererCFace, AnswersAsTheLibrary) {
  std::ifstream in(std::string(SF9_TEST_DATA) + "/k10.json");
  std::stringstream s;
  s << in.rdbuf();
  const std::string json = s.str();
  const base::JsonValue payload = base::parse_json(json).value();

  const FaceAnswer html = face(sf9_card_render_build, json);
  EXPECT_EQ(html.status, SF9_FACE_OK);
  EXPECT_EQ(html.text, build(payload));
  const FaceAnswer name = face(sf9_card_render_file_name_for, json);
  EXPECT_EQ(name.status, SF9_FACE_OK);
  EXPECT_EQ(name.text, file_name_for(payload));

  // Truncated JSON fails for both payload entries, and the failure still carries text.
  for (auto fn : {sf9_card_render_build, sf9_card_render_file_name_for}) {
    const FaceAnswer broken = face(fn, "{\"section\": ");
    EXPECT_EQ(broken.status, SF9_FACE_FAILED);
    EXPECT_FALSE(broken.text.empty());
  }
  EXPECT_EQ(face(sf9_card_render_art, "deped").text, art("deped"));
  // An unknown art name answers OK with empty text rather than a failure.
  EXPECT_EQ(face(sf9_card_render_art, "nothing"), (FaceAnswer{SF9_FACE_OK, ""}));
  EXPECT_EQ(sf9_card_render_face_version(), SF9_FACE_VERSION);
}

}  // namespace
}  // namespace sf9::card_render
