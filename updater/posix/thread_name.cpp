/*
 * Names the calling thread; macOS's pthread_setname_np takes no thread argument, unlike other
 * systems'.
 */
#include "updater/thread_name.h"

#include <pthread.h>

namespace sf9::updater {

void set_thread_name(const char* name) {
#ifdef __APPLE__
  pthread_setname_np(name);
#else
  pthread_setname_np(pthread_self(), name);
#endif
}

}  // namespace sf9::updater
