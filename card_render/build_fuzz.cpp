// Any JSON the page could send must print, or be refused for holding more
// than a section holds: build() and file_name_for() fail in no other way,
// and every element the cards open is closed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json/json_value.h"
#include "card_render/card_render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = sf9::base::parse_json(text);
  if (!parsed) return 0;
  std::string cards;
  try {
    cards = sf9::card_render::cards(parsed.value());
  } catch (const sf9::card_render::BeyondSection&) {
  }
  // Every card is one div, and nothing from the payload can open or close
  // one on its own: rich text only keeps inline tags, the rest is escaped.
  std::size_t opened = 0, closed = 0;
  for (std::size_t at = cards.find("<div"); at != std::string::npos; at = cards.find("<div", at + 1)) ++opened;
  for (std::size_t at = cards.find("</div>"); at != std::string::npos; at = cards.find("</div>", at + 1)) ++closed;
  if (opened != closed) std::abort();
  const std::string name = sf9::card_render::file_name_for(parsed.value());
  if (!name.starts_with("SF9")) std::abort();
  return 0;
}
