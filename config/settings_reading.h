#pragma once
// The settings file's text as settings: what can be read of it is kept, so
// that one bad entry never costs the teacher the rest.
#include <string>

#include "config/config.h"

namespace sf9::config {

// The map the text holds. A byte-order mark in front is skipped. An entry
// (a member, or an item of a list) whose key or text holds bytes that are not
// UTF-8 is dropped alone. A value of the wrong kind under a key this system
// reads itself becomes, in its place, what the key reads as when absent:
// "recent_files" a list of texts (other items dropped), "last_opened" and
// "skipped_version" a text or null, "settings" a map.
// Throws SettingsUnreadable when the text is not one JSON document nested
// within the settings' depth, or holds anything but a map.
UserConfig read_settings_text(std::string text);

}  // namespace sf9::config
