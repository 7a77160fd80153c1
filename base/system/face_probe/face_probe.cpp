// A face library for the loader's tests: a version entry answering
// SF9_PROBE_VERSION and one entry, "sf9_face_probe_twice".
#include "base/export.h"

extern "C" {
SF9_EXPORT int sf9_face_probe_face_version() { return SF9_PROBE_VERSION; }
SF9_EXPORT int sf9_face_probe_twice(int x) { return 2 * x; }
}
