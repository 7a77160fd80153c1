#pragma once

namespace sf9::updater {

// Names the calling thread where the system allows (Linux takes 15 bytes).
void set_thread_name(const char* name);

}  // namespace sf9::updater
