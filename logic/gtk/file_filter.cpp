// GTK's own filter patterns are case-sensitive and "*.*" skips names without
// a point; the dialogs here follow the desktop the page was written for:
// extensions match in any letter case and "*.*" matches every file.
#include <memory>
#include <string>
#include <vector>

#include "base/text/pytext.h"
#include "logic/file_type.h"
#include "logic/gtk/gtk_toolkit.h"

namespace sf9::logic::gtk {
namespace {

struct Patterns {
  bool any = false;
  std::vector<std::string> suffixes;  // lower case, with their leading point
};

Patterns read_patterns(const std::string& list) {
  Patterns p;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    const std::string pattern = list.substr(start, end - start);
    if (pattern == "*" || pattern == "*.*")
      p.any = true;
    else if (pattern.rfind("*.", 0) == 0)
      p.suffixes.push_back(base::py_lower(pattern.substr(1)));
    start = end + 1;
  }
  return p;
}

gboolean matches(const GtkFileFilterInfo* info, gpointer data) {
  const auto* p = static_cast<const Patterns*>(data);
  if (p->any) return TRUE;
  const char* name = info->display_name ? info->display_name : info->filename;
  if (!name) return FALSE;
  const std::string lower = base::py_lower(name);
  for (const auto& suffix : p->suffixes)
    if (lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return TRUE;
  return FALSE;
}

}  // namespace

GtkFileFilter* make_file_filter(const std::string& filter_text) {
  const FileType type = parse_file_type()(filter_text);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, filter_text.c_str());
  gtk_file_filter_add_custom(filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                             matches, new Patterns(read_patterns(type.patterns)),
                             [](gpointer data) { delete static_cast<Patterns*>(data); });
  return filter;
}

}  // namespace sf9::logic::gtk
