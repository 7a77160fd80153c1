#pragma once
/* The C face of the application core for the launcher, which loads
   libsf9_logic with dlopen: no C++ exception crosses this edge. Each call
   answers 0 on success, else non-zero with the failure's text copied into
   `message` (cut to `capacity` bytes, always terminated). */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*sf9_logic_load_fn)(char* message, size_t capacity);
typedef int (*sf9_logic_run_app_fn)(int argc, const char* const* argv, char* message, size_t capacity);

__attribute__((visibility("default"))) int sf9_logic_load(char* message, size_t capacity);
/* argv[0] is the program; argv[1], when given, a document to open. */
__attribute__((visibility("default"))) int sf9_logic_run_app(int argc, const char* const* argv, char* message,
                                                             size_t capacity);

#ifdef __cplusplus
}
#endif
