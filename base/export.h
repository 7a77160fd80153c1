#pragma once
// Symbols are hidden by default; what another library may call is marked.
#define SF9_EXPORT __attribute__((visibility("default")))
