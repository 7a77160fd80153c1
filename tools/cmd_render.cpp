#include <array>
#include <iostream>
#include <string>
#include <string_view>

#include "base/system/atomic_file.h"
#include "base/system/native_path.h"
#include "base/json/json_value.h"
#include "card_render/card_render.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

struct Paper {
  std::string_view name;  // the page's body attribute data-paper
  std::string_view size;  // the page box the page would set for it
};

// The page writes its own page-box rule for the chosen paper; a standalone
// file has to do the same, or the browser prints on its default paper.
// The half sheets are left out: they need the zoom values the page computes.
constexpr std::array<Paper, 4> PAPERS{{
    {"a4", "210mm 297mm"},
    {"letter", "215.9mm 279.4mm"},
    {"folio", "215.9mm 330.2mm"},
    {"legal", "215.9mm 355.6mm"},
}};

const Paper* find_paper(std::string_view name) {
  for (const Paper& p : PAPERS)
    if (p.name == name) return &p;
  return nullptr;
}

std::string escape_text(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '&') out += "&amp;";
    else if (ch == '<') out += "&lt;";
    else if (ch == '>') out += "&gt;";
    else out += ch;
  }
  return out;
}

// A minimal document around build()'s fragment, with what the page sets on
// its body for printing, so the file opens and prints in any browser.
std::string standalone(const base::JsonValue& payload, const Paper& paper) {
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
  out += escape_text(card_render::file_name_for(payload));
  out += "</title>\n<style>@page { size: ";
  out += paper.size;
  out += "; margin: 0; } html, body { margin: 0; padding: 0; } body { --accent: #d4a72c; }</style>\n"
         "</head>\n<body data-paper=\"";
  out += paper.name;
  out += "\">\n";
  out += card_render::build(payload);
  out += "\n</body></html>\n";
  return out;
}

int render(const Args& args) {
  bool raw = false;
  const Paper* paper = &PAPERS[0];
  Args files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--raw") {
      raw = true;
    } else if (args[i] == "--paper" && i + 1 < args.size()) {
      paper = find_paper(args[++i]);
      if (!paper) {
        std::cerr << "sf9-tool: unknown paper '" << args[i] << "'\n";
        return 2;
      }
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty() || files.size() > 2) return usage_error("render");
  auto parsed = base::parse_json(read_input(files[0]));
  if (!parsed) {
    std::cerr << "sf9-tool: " << files[0] << " is not JSON: " << parsed.error() << "\n";
    return 1;
  }
  const std::string html = raw ? card_render::build(parsed.value()) : standalone(parsed.value(), *paper);
  if (files.size() == 1 || files[1] == "-") {
    std::cout << html;
    return std::cout.good() ? 0 : 1;
  }
  try {
    base::write_file_atomically(base::native_path(files[1]), html);
  } catch (const std::exception& e) {
    std::cerr << "sf9-tool: cannot write " << files[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// art <name>: the built-in art's data URI ("deped"), or nothing.
int art(const Args& args) {
  if (args.size() != 1) return usage_error("art");
  const std::string uri = card_render::art(args[0]);
  std::cout << uri << "\n";
  return uri.empty() ? 1 : 0;
}

// file-name <payload.json>: the suggested name of the printed cards.
int file_name(const Args& args) {
  if (args.size() != 1) return usage_error("file-name");
  const auto parsed = base::parse_json(read_input(args[0]));
  if (!parsed) {
    std::cerr << "sf9-tool: " << parsed.error() << "\n";
    return 1;
  }
  std::cout << card_render::file_name_for(parsed.value()) << "\n";
  return 0;
}

const Command art_cmd("art", "<name>  (e.g. deped; prints its data URI)", art);
const Command file_name_cmd("file-name", "<payload.json>", file_name);
const Command render_cmd("render",
                         "[--raw] [--paper a4|letter|folio|legal] <payload.json> [<out.html>]",
                         render);

}  // namespace
}  // namespace sf9::tool
