#pragma once
// The legacy .xls (BIFF8) reader: a small C face, so that the register import
// can load it with dlopen on first use and no C++ exception or allocator
// crosses the edge. Every function here catches what it throws; failures come
// back as a status and a text written into the caller's buffer.
//
// Cell values:
//   SF9_XLS_EMPTY    no value (blank cells and cells never written)
//   SF9_XLS_TEXT     text (possibly empty, e.g. a formula whose result is "")
//   SF9_XLS_NUMBER   a number whose cell format is not a date format
//   SF9_XLS_DATE     a number under a date or time format; turn it into a
//                    calendar date with sf9_xls_date and the workbook's mode
//   SF9_XLS_BOOLEAN  text "TRUE" or "FALSE"
//   SF9_XLS_ERROR    Excel's text of the error value ("#DIV/0!", "#N/A", ...)
// A formula cell gives its stored result under the same kinds.
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define SF9_XLS_API __declspec(dllexport)
#else
#define SF9_XLS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever the functions below change meaning; a loader refuses a
// reader of another version.
#define SF9_XLS_API_VERSION 1

enum {
  SF9_XLS_EMPTY = 0,
  SF9_XLS_TEXT = 1,
  SF9_XLS_NUMBER = 2,
  SF9_XLS_DATE = 3,
  SF9_XLS_BOOLEAN = 4,
  SF9_XLS_ERROR = 5
};

// Why sf9_xls_date refused a value.
enum {
  SF9_XLS_DATE_OK = 0,
  SF9_XLS_DATE_NEGATIVE = 1,
  SF9_XLS_DATE_AMBIGUOUS = 2,  // 1900 mode, days 1 to 60: the fictitious 29 Feb 1900 makes them unsure
  SF9_XLS_DATE_TOO_LARGE = 3,  // the year 10000 or later
  SF9_XLS_DATE_NOT_FINITE = 4,
  SF9_XLS_DATE_BAD_MODE = 5
};

typedef struct sf9_xls_book sf9_xls_book;
typedef struct sf9_xls_sheet sf9_xls_sheet;

typedef struct sf9_xls_cell {
  int type;          // one of SF9_XLS_EMPTY ... SF9_XLS_ERROR
  double number;     // SF9_XLS_NUMBER and SF9_XLS_DATE; 0 otherwise
  const char* text;  // UTF-8, NUL-terminated, owned by the book; "" when there is none
  size_t text_size;  // bytes in text (the text may hold U+0000)
} sf9_xls_cell;

typedef struct sf9_xls_datetime {
  int year;  // 0 for a time of day without a date
  int month;
  int day;
  int hour;
  int minute;
  int second;
} sf9_xls_datetime;

SF9_XLS_API int sf9_xls_api_version(void);

// Opens a workbook and reads its global part (sheet list, shared strings,
// formats, date mode). On failure answers NULL and writes the reason into
// error (truncated to error_size, always NUL-terminated when error_size > 0).
SF9_XLS_API sf9_xls_book* sf9_xls_open(const char* path, char* error, size_t error_size);
// The same from bytes in memory; the bytes are not kept after the call.
SF9_XLS_API sf9_xls_book* sf9_xls_open_memory(const void* data, size_t size, char* error, size_t error_size);
SF9_XLS_API void sf9_xls_close(sf9_xls_book* book);

// Worksheets in the order the workbook lists them, hidden ones included;
// chart sheets, macro sheets and code modules are not counted.
SF9_XLS_API int sf9_xls_sheet_count(const sf9_xls_book* book);
// The sheet's name, owned by the book; NULL for an index out of range.
SF9_XLS_API const char* sf9_xls_sheet_name(const sf9_xls_book* book, int index);
// 0: days counted from 1900 (Windows Excel); 1: counted from 1904.
SF9_XLS_API int sf9_xls_date_mode(const sf9_xls_book* book);

// Reads a sheet's cells (once; later calls answer the same sheet). The sheet
// is owned by the book. NULL with a reason in error when the sheet's records
// are damaged or the index is out of range.
SF9_XLS_API const sf9_xls_sheet* sf9_xls_sheet_read(sf9_xls_book* book, int index, char* error,
                                                    size_t error_size);
// Rows and columns of the sheet: the larger of what the sheet's DIMENSIONS
// record claims and what its cells reach, at most 65536 x 256.
SF9_XLS_API uint32_t sf9_xls_sheet_rows(const sf9_xls_sheet* sheet);
SF9_XLS_API uint32_t sf9_xls_sheet_cols(const sf9_xls_sheet* sheet);
// Fills *cell for the 0-based (row, col) and answers its type; a cell outside
// the sheet is SF9_XLS_EMPTY.
SF9_XLS_API int sf9_xls_cell_get(const sf9_xls_sheet* sheet, uint32_t row, uint32_t col, sf9_xls_cell* cell);

// A date cell's value to a calendar date and time of day under date_mode
// (0 or 1). Answers SF9_XLS_DATE_OK or the reason of the refusal; *out is
// untouched on refusal. 0 gives all zeros; the day's fraction is rounded to
// whole seconds (half to even) and a full 86400 seconds moves to the next day.
SF9_XLS_API int sf9_xls_date(double value, int date_mode, sf9_xls_datetime* out);

#ifdef __cplusplus
}
#endif
