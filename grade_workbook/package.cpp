/*
 * Turns finished sheets and their shared style table into the bytes of an .xlsx file.
 * package_parts builds the fixed package parts and one worksheet part per sheet. It numbers the
 * sheets from 1, so the content types, the workbook's sheet list and the workbook relationships
 * all agree on sheetN.xml and rIdN. zip_parts then writes the parts, in order, into a libzip
 * archive backed by an in-memory buffer, giving each entry Deflate at a fixed level and a fixed
 * DOS timestamp. The output therefore depends only on the parts. Any libzip failure becomes an
 * ExportError.
 */
#include "grade_workbook/package.h"

#include <zip.h>

#include <memory>

#include "grade_workbook/grade_workbook.h"
#include "grade_workbook/values.h"

namespace sf9::grade_workbook {
namespace {

constexpr const char* XML_DECL = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
// Namespaces of the spreadsheet, relationship, package relationship and content type vocabularies
// written into the parts.
constexpr const char* MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* DOC_REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* TYPES_NS = "http://schemas.openxmlformats.org/package/2006/content-types";

// 2026-01-01 00:00:00 in the DOS date and time fields: no clock is read.
constexpr zip_uint16_t DOS_DATE = 0x5C21;
constexpr zip_uint16_t DOS_TIME = 0;
constexpr zip_uint32_t DEFLATE_LEVEL = 6;  // zlib's default level

// Overrides go workbook, then sheet1 to sheetN, then styles; n must equal the number of worksheet
// parts package_parts adds.
std::string content_types(std::size_t n) {
  std::string out = XML_DECL;
  out += "<Types xmlns=\"";
  out += TYPES_NS;
  out += "\">";
  out += R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)";
  out += R"(<Default Extension="xml" ContentType="application/xml"/>)";
  out += R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  for (std::size_t i = 1; i <= n; ++i)
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
           R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
  out += R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";
  return out;
}

std::string package_rels() {
  std::string out = XML_DECL;
  out += "<Relationships xmlns=\"";
  out += PKG_REL_NS;
  out += "\"><Relationship Id=\"rId1\" Type=\"";
  out += DOC_REL_NS;
  out += "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  return out;
}

// Sheet i (from 1) gets sheetId i and r:id rIdi, which workbook_rels points at
// worksheets/sheeti.xml.
std::string workbook(const std::vector<Sheet>& sheets) {
  std::string out = XML_DECL;
  out += "<workbook xmlns=\"";
  out += MAIN_NS;
  out += "\" xmlns:r=\"";
  out += DOC_REL_NS;
  out += "\"><sheets>";
  for (std::size_t i = 1; i <= sheets.size(); ++i) {
    const std::string n = std::to_string(i);
    out += "<sheet name=\"" + _x(sheets[i - 1].name()) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
  }
  out += "</sheets></workbook>";
  return out;
}

std::string workbook_rels(std::size_t n) {
  std::string out = XML_DECL;
  out += "<Relationships xmlns=\"";
  out += PKG_REL_NS;
  out += "\">";
  for (std::size_t i = 1; i <= n; ++i) {
    const std::string id = std::to_string(i);
    out += "<Relationship Id=\"rId" + id + "\" Type=\"" + DOC_REL_NS + "/worksheet\" Target=\"worksheets/sheet" + id +
           ".xml\"/>";
  }
  // The styles relationship takes the id after the last sheet: with 3 sheets it is rId4.
  out += "<Relationship Id=\"rId" + std::to_string(n + 1) + "\" Type=\"" + DOC_REL_NS +
         "/styles\" Target=\"styles.xml\"/></Relationships>";
  return out;
}

[[noreturn]] void zip_failed(const char* step, zip_error_t* error) {
  throw ExportError(std::string("Writing the workbook archive failed at ") + step + ": " + zip_error_strerror(error));
}

// Deleter so the buffer source is released on every exit from zip_parts, including the throws.
struct SourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};

}  // namespace

std::vector<Part> package_parts(const std::vector<Sheet>& sheets, const Styles& styles) {
  std::vector<Part> parts;
  // Five fixed parts plus one per sheet.
  parts.reserve(5 + sheets.size());
  parts.emplace_back("[Content_Types].xml", content_types(sheets.size()));
  parts.emplace_back("_rels/.rels", package_rels());
  parts.emplace_back("xl/workbook.xml", workbook(sheets));
  parts.emplace_back("xl/_rels/workbook.xml.rels", workbook_rels(sheets.size()));
  parts.emplace_back("xl/styles.xml", styles.xml());
  for (std::size_t i = 0; i < sheets.size(); ++i)
    parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheets[i].xml());
  return parts;
}

std::string zip_parts(const std::vector<Part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  // Empty growable buffer source; the archive is written into it and read back after closing.
  std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) zip_failed("creating the buffer", &error);
  // The archive frees its source when it closes; keep ours for reading the bytes back.
  zip_source_keep(buffer.get());
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer.get());  // the reference the archive would have owned
    zip_failed("opening the buffer", &error);
  }

  // Once the archive is open, every failure discards it (which frees the
  // buffer source it holds) before throwing.
  const auto fail = [archive](const std::string& step) {
    // The message is read first because zip_discard frees the archive it comes from.
    const std::string message = zip_strerror(archive);
    zip_discard(archive);
    throw ExportError("Writing the workbook archive failed at " + step + ": " + message);
  };
  for (const auto& [name, text] : parts) {
    // The part's text outlives zip_close, so libzip may read it in place.
    zip_source_t* data = zip_source_buffer(archive, text.data(), text.size(), 0);
    if (!data) fail(name);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add did not take the source, so it is freed here before the archive is discarded.
      zip_source_free(data);
      fail(name);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Both settings are made per entry by index; the fixed date and time keep two builds of equal
    // parts byte-identical.
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, DEFLATE_LEVEL) < 0 ||
        zip_file_set_dostime(archive, i, DOS_TIME, DOS_DATE, 0) < 0)
      fail(name);
  }
  // Closing is when libzip compresses and writes the entries into the buffer, so the part texts
  // must still be alive here.
  if (zip_close(archive) < 0) fail("closing");

  zip_source_t* src = buffer.get();
  zip_stat_t st;
  zip_stat_init(&st);
  // After closing, the buffer source holds the finished archive; its size must be known before the
  // result can be allocated.
  if (zip_source_stat(src, &st) < 0 || !(st.valid & ZIP_STAT_SIZE)) zip_failed("sizing", zip_source_error(src));
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  if (zip_source_open(src) < 0) zip_failed("reading back", zip_source_error(src));
  const zip_int64_t read = zip_source_read(src, bytes.data(), bytes.size());
  zip_source_close(src);
  // A short read counts as a failure, so the returned string is always the whole archive.
  if (read < 0 || static_cast<std::size_t>(read) != bytes.size()) zip_failed("reading back", zip_source_error(src));
  return bytes;
}

std::string _book(const std::vector<Sheet>& sheets, const Styles& styles) {
  return zip_parts(package_parts(sheets, styles));
}

}  // namespace sf9::grade_workbook
