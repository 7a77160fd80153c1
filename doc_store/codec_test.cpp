/*
 * Tests the native codec through the store's public calls: file sizes derived from the text
 * length, round trips of any text, tolerance of the version byte, line-ending damage to the
 * signature, and the sentence each refused input raises. The refusal helper turns a DocumentError
 * into its sentence, so a table of inputs can be checked in one loop. The expected sentences are
 * written out here again rather than taken from the codec's header, so a changed sentence fails a
 * test. Faults in the text's encoding are checked to stay std::invalid_argument and not become
 * file refusals.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/crypto/base64.h"
#include "base/crypto/fernet.h"
#include "doc_store/doc_store.h"
#include "keys/document_key.h"

namespace sf9::doc_store {
namespace {

const std::string kSig("\x89PSF9\r\n\x1a\n", 9);
const std::string kEmpty = "That file is empty.";
const std::string kDamaged =
    "This file was opened and saved by another program, which changed it. Word, Excel and Notepad cannot read a "
    "report card file, and saving from one damages it. Use a copy of the file made before that happened.";
const std::string kUnopenable =
    "This report card file could not be opened. It may have been edited outside the app, or saved by a different "
    "version.";
const std::string kForeign = "That file is not a Parvela SF9 report card file.";

// The build's key, for tests that must forge a token the store accepts.
const std::string kBuildKey =
    std::string(SF9_DOCUMENT_KEY_PIECE_1) + SF9_DOCUMENT_KEY_PIECE_2 + SF9_DOCUMENT_KEY_PIECE_3;
// A well-formed key that is not the build's; a token made under it must be refused as unopenable,
// not as foreign.
const std::string kOtherKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

// The sentence decrypt_document refuses `raw` with, or "" when it opens.
std::string refusal(const std::string& raw) {
  try {
    decrypt_document(raw);
    return "";
  } catch (const DocumentError& e) {
    return e.what();
  }
}

// Ten bytes of signature and version byte, then the Base64 of a Fernet token. The token is 1
// version byte, 8 of timestamp, 16 of IV, the text padded to the next whole 16-byte block, and 32
// of HMAC, which is 73 + 16*(n/16). For n = 16 that is 89 bytes, (89+2)/3 = 30 groups, 120
// characters, 130 in all.
std::size_t expected_size(std::size_t n) { return 10 + 4 * ((73 + 16 * (n / 16) + 2) / 3); }

TEST(DocumentCodec, FileSizeFollowsTheTextLength) {
  // Even the empty text pads to one block: 73 token bytes, 25 Base64 groups, 100 characters plus
  // the 10-byte head.
  EXPECT_EQ(encrypt_document("").size(), 110u);
  EXPECT_EQ(encrypt_document(std::string(16, 'x')).size(), 130u);
  for (std::size_t n : {1, 15, 17, 31, 32, 33, 47, 48, 100, 1000, 4099, 65536}) {
    const std::string text(n, 'a');
    EXPECT_EQ(encrypt_document(text).size(), expected_size(n)) << n;
  }
}

TEST(DocumentCodec, RoundTripsAnyText) {
  for (const std::string& text : {std::string(), std::string("{}"), std::string("not JSON at all"),
                                  std::string("{\"parvela_sf9\": 1}\r\n"), std::string("Se\xc3\xb1or \xf0\x9f\x98\x80"),
                                  std::string("a\0b", 3), std::string(5000, 'q')}) {
    const std::string raw = encrypt_document(text);
    EXPECT_EQ(raw.substr(0, 9), kSig);
    EXPECT_EQ(raw[9], '\x01');
    // From byte 10 on there is only the token, so it holds no CR or LF for a line-ending
    // conversion to change.
    EXPECT_EQ(raw.find_first_of("\r\n", 10), std::string::npos) << "no line break around the token";
    EXPECT_EQ(decrypt_document(raw), text);
    // The token is plain Fernet under the build's key.
    EXPECT_EQ(base::fernet_decrypt(kBuildKey, raw.substr(10)), text);
  }
}

TEST(DocumentCodec, SameTextTwiceGivesTwoFiles) {
  const std::string a = encrypt_document("{\"x\": 1}");
  const std::string b = encrypt_document("{\"x\": 1}");
  // Fernet draws a fresh IV and timestamp for each token, so equal texts give unequal bytes, and
  // both still open.
  EXPECT_NE(a, b);
  EXPECT_EQ(decrypt_document(a), "{\"x\": 1}");
  EXPECT_EQ(decrypt_document(b), "{\"x\": 1}");
}

TEST(DocumentCodec, NativeFilesOpenWhateverTheirVersionByte) {
  // Dropping the 10-byte head leaves only the token, which the loop re-heads with each version
  // byte.
  const std::string token = encrypt_document("text").substr(10);
  for (char version : {'\x00', '\x01', '\x02', '\xff', '\n'})
    EXPECT_EQ(decrypt_document(kSig + version + token), "text") << int(version);
  // The reference implementation also takes a line break after the token and
  // the standard Base64 alphabet.
  EXPECT_EQ(decrypt_document(kSig + '\x01' + token + "\n"), "text");
  std::string standard = token;
  // Maps the URL-safe alphabet the encoder writes onto the standard one.
  for (char& c : standard) c = c == '-' ? '+' : c == '_' ? '/' : c;
  EXPECT_EQ(decrypt_document(kSig + '\x01' + standard), "text");
}

TEST(DocumentCodec, RefusesEmptyDamagedAndForeignFiles) {
  const std::string token = encrypt_document("{\"parvela_sf9\": 1}").substr(10);
  std::string altered = token;
  // Changes one character of the token so its HMAC no longer matches; choosing B or A makes sure
  // the character really differs.
  altered[30] = altered[30] == 'A' ? 'B' : 'A';
  const std::string bom = "\xef\xbb\xbf";
  const struct {
    const char* what;
    std::string raw;
    std::string sentence;
  } cases[] = {
      {"no bytes", "", kEmpty},
      {"signature only", kSig, kUnopenable},
      {"signature and version byte", kSig + '\x01', kUnopenable},
      {"token cut short", kSig + '\x01' + token.substr(0, token.size() - 7), kUnopenable},
      {"token altered", kSig + '\x01' + altered, kUnopenable},
      {"text instead of a token", kSig + '\x01' + "{\"parvela_sf9\": 1}", kUnopenable},
      {"token under another key", kSig + '\x01' + base::fernet_encrypt(kOtherKey, "{}"), kUnopenable},
      {"every LF made CR LF", std::string("\x89PSF9\r\r\n\x1a\r\n\x01", 12) + token, kDamaged},
      {"CR LF made LF", std::string("\x89PSF9\n\x1a\n\x01", 9) + token, kDamaged},
      {"CR LF made LF, nothing more", std::string("\x89PSF9\n\x1a\n", 8), kDamaged},
      {"lone LF made CR LF", std::string("\x89PSF9\r\n\x1a\r\n\x01", 11) + token, kDamaged},
      {"first 7 signature bytes", kSig.substr(0, 7), kForeign},
      {"signature without its first byte", kSig.substr(1) + '\x01' + token, kForeign},
      {"invalid UTF-8", "{\"parvela_sf9\": \"\xff\"}", kForeign},
      {"overlong UTF-8", "{\"parvela_sf9\": \"\xc0\xaf\"}", kForeign},
      {"UTF-8 surrogate", "{\"parvela_sf9\": \"\xed\xa0\x80\"}", kForeign},
      {"byte-order mark", bom + "{\"parvela_sf9\": 1}", kForeign},
      {"plain text", "Grade 7 - Rizal", kForeign},
      {"JSON array", "[{\"parvela_sf9\": 1}]", kForeign},
      {"object without the marker", "{\"school\": {}}", kForeign},
      {"marker only nested", "{\"school\": {\"parvela_sf9\": 1}}", kForeign},
      {"object followed by text", "{\"parvela_sf9\": 1} trailing", kForeign},
      {"white space only", " \n\t", kForeign},
      {"NUL byte", std::string("\0", 1), kForeign},
  };
  // refusal gives "" for a file that opens, so each row must name its exact sentence, and a
  // failure names the row by its what.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.raw), c.sentence) << c.what;
}

TEST(DocumentCodec, RefusalsAreDocumentErrors) {
  try {
    decrypt_document("");
    FAIL() << "an empty file opened";
  } catch (const std::runtime_error& e) {  // the general error kind
    // Caught by its base type; the cast shows the object is still a DocumentError, so a catch of
    // either type sees it.
    EXPECT_NE(dynamic_cast<const DocumentError*>(&e), nullptr);
    EXPECT_EQ(std::string(e.what()), kEmpty);
  }
}

TEST(DocumentCodec, PlainFilesComeBackUnchanged) {
  for (const std::string& text : {std::string("  {\"parvela_sf9\": null, \"other\": 1}"),
                                  std::string("{\"parvela_sf9\": {\"v\": 2}}\n\n"),
                                  std::string("{\n    \"class\": [],\n    \"parvela_sf9\": true\n}"),
                                  std::string("{\"parvela_sf9\": 1, \"n\": NaN}")}) {
    // A plain file's text comes back byte for byte, with leading spaces and trailing line breaks,
    // and counts as legacy.
    EXPECT_EQ(decrypt_document(text), text);
    EXPECT_EQ(document_kind(text), LEGACY);
    EXPECT_FALSE(is_encrypted(text));
  }
}

// Every row was answered by Python's json.loads (testdata/make_legacy_json_cases.py).
TEST(DocumentCodec, PlainFileCheckAgreesWithPythonJson) {
  std::ifstream in(SF9_TEST_DATA "/legacy_json_cases.json", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream s;
  s << in.rdbuf();
  const auto rows = nlohmann::json::parse(s.str());
  // A short or empty data file would leave the loop below checking nothing.
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    const std::string text = row[0];
    const bool accepted = row[1];
    // The text is printed as JSON so control and invalid bytes stay readable in a failure.
    EXPECT_EQ(refusal(text), accepted ? "" : kForeign) << nlohmann::json(text).dump();
  }
}

TEST(DocumentCodec, DeepNestingIsNoCrash) {
  const std::size_t depth = 1'000'000;
  // A million brackets nested under the marker; the plain-file check must get through this depth,
  // and the unclosed form is refused as foreign.
  const std::string deep = "{\"parvela_sf9\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
  EXPECT_EQ(decrypt_document(deep), deep);
  EXPECT_EQ(refusal("{\"parvela_sf9\": " + std::string(depth, '[')), kForeign);
}

TEST(DocumentCodec, KindsAndEncryption) {
  const std::string native = encrypt_document("x");
  const struct {
    const char* what;
    std::string raw;
    const char* kind;
    bool encrypted;
  } cases[] = {
      {"empty", "", LEGACY, false},
      {"native", native, NATIVE, true},
      {"signature alone", kSig, NATIVE, true},
      {"plain JSON", "{\"parvela_sf9\": 1}", LEGACY, false},
      {"damaged signature", std::string("\x89PSF9\n\x1a\n", 8) + native.substr(9), LEGACY, false},
      {"short of the signature", kSig.substr(0, 8), LEGACY, false},
      {"foreign", "PK\x03\x04", LEGACY, false},
  };
  for (const auto& c : cases) {
    // document_kind looks only for the exact signature: the signature alone counts as native
    // although it does not open, and a line-ending-damaged one counts as legacy although
    // decrypt_document refuses it as damaged.
    EXPECT_EQ(document_kind(c.raw), c.kind) << c.what;
    EXPECT_EQ(is_encrypted(c.raw), c.encrypted) << c.what;
  }
  EXPECT_STREQ(NATIVE, "native");
  EXPECT_STREQ(LEGACY, "legacy");
}

// Encoding and decoding errors of the text are not refusals of a file.
TEST(DocumentCodec, TextThatIsNotUtf8IsNotADocumentError) {
  EXPECT_THROW(encrypt_document("bad \xff byte"), std::invalid_argument);
  try {
    encrypt_document("\xed\xa0\x80");  // a surrogate cannot be encoded
    FAIL();
  } catch (const DocumentError&) {
    FAIL() << "an encoding error became a DocumentError";
  } catch (const std::invalid_argument&) {
  }
  // A token under the build's key whose text is not UTF-8: decryption succeeds, then the text
  // check throws std::invalid_argument, not a refusal.
  const std::string forged = kSig + '\x01' + base::fernet_encrypt(kBuildKey, "bad \xff byte");
  EXPECT_THROW(decrypt_document(forged), std::invalid_argument);
}

}  // namespace
}  // namespace sf9::doc_store
